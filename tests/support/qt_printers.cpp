/*
 * Writes Qt values as readable text for GoogleTest's failure messages. Strings and string lists
 * share PrintQuoted, so control characters that would be invisible in a mismatch show up as
 * escapes. Byte arrays have their own loop, which also escapes everything outside ASCII and adds
 * the size. Colours, rectangles and sizes are written by their components.
 */
#include "qt_printers.h"

#include <QByteArray>
#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <ostream>

namespace {

// Quoted, with quotes, backslashes and control characters escaped; other characters as UTF-8.
void PrintQuoted(const QString& text, std::ostream& out)
{
    out << '"';
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code == '"' || code == '\\') {
            out << '\\' << char(code);
        } else if (code == '\n') {
            out << "\\n";
        } else if (code == '\r') {
            out << "\\r";
        } else if (code == '\t') {
            out << "\\t";
        } else if (code < 0x20 || code == 0x7F) {
            char escaped[8];
            // An escape such as \x1B takes four characters and the terminating null, which fits
            // the buffer.
            std::snprintf(escaped, sizeof escaped, "\\x%02X", unsigned(code));
            out << escaped;
        } else {
            out << QString(c).toStdString();
        }
    }
    out << '"';
}

} // namespace

void PrintTo(const QString& text, std::ostream* out)
{
    PrintQuoted(text, *out);
}

void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '{';
    // Two texts print as { "a", "b" } and an empty list as {}, so an empty list differs visibly
    // from a list of one empty text, { "" }.
    for (qsizetype i = 0; i < texts.size(); ++i) {
        *out << (i ? ", " : " ");
        PrintQuoted(texts[i], *out);
    }
    *out << (texts.isEmpty() ? "}" : " }");
}

void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    // Bytes are not text of one encoding (the lists are Windows-1252): printable ASCII as it
    // stands, every other byte as \xHH.
    *out << '"';
    for (const char byte : bytes) {
        // Plain char may be signed: 0xE4 would then be -28 and widen to 0xFFFFFFE4 when formatted,
        // instead of printing as \xE4.
        const unsigned char b = static_cast<unsigned char>(byte);
        if (b == '"' || b == '\\') {
            *out << '\\' << byte;
        } else if (b == '\n') {
            *out << "\\n";
        } else if (b == '\r') {
            *out << "\\r";
        } else if (b >= 0x20 && b < 0x7F) {
            *out << byte;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", unsigned(b));
            *out << escaped;
        }
    }
    *out << "\" (" << bytes.size() << (bytes.size() == 1 ? " byte)" : " bytes)");
}

void PrintTo(const QColor& colour, std::ostream* out)
{
    if (!colour.isValid()) {
        *out << "QColor(invalid)";
        return;
    }
    // A colour may be held in another model such as HSV; after the conversion the components and
    // the name come from the same RGB value.
    const QColor rgb = colour.toRgb();
    *out << "QColor(" << rgb.red() << ", " << rgb.green() << ", " << rgb.blue();
    // Alpha shows only where it isn't full: opaque red prints as QColor(255, 0, 0) #ff0000, and
    // with alpha 128 as QColor(255, 0, 0, alpha 128) #80ff0000.
    if (rgb.alpha() != 255)
        *out << ", alpha " << rgb.alpha();
    *out << ") " << rgb.name(rgb.alpha() != 255 ? QColor::HexArgb : QColor::HexRgb).toStdString();
}

void PrintTo(const QRect& rect, std::ostream* out)
{
    *out << "QRect(" << rect.x() << ", " << rect.y() << ", " << rect.width() << " x "
         << rect.height() << ')';
}

void PrintTo(const QSize& size, std::ostream* out)
{
    *out << "QSize(" << size.width() << " x " << size.height() << ')';
}
