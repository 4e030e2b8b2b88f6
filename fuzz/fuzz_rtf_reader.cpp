// Reads arbitrary bytes as the info text is read (rich text, else plain text), then cuts, lays
// out and paints the document in the start screen's box. Slow: fuzz_rtf_parser covers the parser.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <cstdint>
#include <cstdlib>

#include "start/rtf_builder.h"
#include "start/rtf_reader.h"

namespace {

// The info box's inner size and margin on the start screen.
constexpr int BoxWidth = 229;
constexpr int BoxHeight = 365;

void CheckLimits(const QTextDocument& document)
{
    // One character more per paragraph for its end.
    if (document.characterCount() > TextMaxCharacters + TextMaxParagraphs)
        std::abort();
    if (document.blockCount() > TextMaxParagraphs)
        std::abort();
}

void LayOutAndPaint(QTextDocument& document)
{
    document.setTextWidth(BoxWidth);
    // As the box does: what is too tall to lay out is cut first.
    CutToHeight(document);
    const QSizeF size = document.size();
    if (!(size.width() >= 0 && size.height() >= 0 && size.height() < 2 * DocumentMaxHeight))
        std::abort();
    static QImage image = [] {
        QImage blank(BoxWidth, BoxHeight, QImage::Format_RGB32);
        blank.fill(Qt::white);
        return blank;
    }();
    QPainter painter(&image);
    document.drawContents(&painter, QRectF(0, 0, BoxWidth, BoxHeight));
}

} // namespace

// Fontconfig keeps its font patterns until the process ends; they are no leak of the reader.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Layout and painting need fonts, and fonts need the application object; no screen is used.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QTextDocument document;
    document.setDocumentMargin(2);
    document.setPlainText(QStringLiteral("vorher"));
    if (ReadRtf(bytes, document)) {
        if (!bytes.startsWith("{\\rtf"))
            std::abort();
    } else {
        // Refused rich text leaves the document as it was, and is then shown as plain text.
        if (document.toPlainText() != QStringLiteral("vorher"))
            std::abort();
        ReadPlainText(bytes, document);
    }
    CheckLimits(document);
    LayOutAndPaint(document);
    return 0;
}
