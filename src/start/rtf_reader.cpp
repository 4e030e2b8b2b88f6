/*
 * Fills a QTextDocument from raw bytes, either by parsing them in full before building from the
 * result, or by decoding plain text and bounding its lines.
 */
#include "rtf_reader.h"

#include <QTextDocument>
#include <algorithm>

#include "rtf/rtf_parser.h"
#include "rtf_builder.h"
#include "shell/text_codec.h"

bool ReadRtf(const QByteArray& bytes, QTextDocument& document)
{
    const std::optional<RtfDocument> parsed =
        ParseRtf(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    // The document is still untouched here, so a caller can fall back to ReadPlainText.
    if (!parsed)
        return false;
    BuildRtfDocument(*parsed, document);
    return true;
}

void ReadPlainText(const QByteArray& bytes, QTextDocument& document)
{
    const qsizetype nul = bytes.indexOf('\0');
    qsizetype length = std::min<qsizetype>(nul < 0 ? bytes.size() : nul, TextMaxCharacters);
    QString text = FromCp1252(std::string_view(bytes.constData(), std::size_t(length)));
    // Pairs go first; otherwise each CR LF would become two line ends.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // A line too long to lay out quickly goes on in the next line.
    QString shown;
    shown.reserve(text.size());
    qsizetype lines = 1;
    qsizetype lineLength = 0;
    for (const QChar c : std::as_const(text)) {
        const bool lineEnd = c == QLatin1Char('\n');
        // A full line followed by its own line end gets just that one break, not an extra empty
        // line.
        if (lineEnd || lineLength == ParagraphMaxCharacters) {
            if (++lines > TextMaxParagraphs)
                break;
            lineLength = 0;
            if (!lineEnd)
                shown += QLatin1Char('\n');
        }
        if (!lineEnd)
            ++lineLength;
        shown += c;
    }
    document.setUndoRedoEnabled(false);
    document.setPlainText(shown);
}
