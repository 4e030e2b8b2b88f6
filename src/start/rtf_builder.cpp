#include "rtf_builder.h"

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>

namespace {

// 1440 twips to the inch, 96 pixels to the inch.
qreal Pixels(int twips)
{
    return twips / 15.0;
}

QString ToQString(const std::u16string& text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

// Half points to pixels at 96 dots per inch: 2/3 pixel each.
int PixelSize(const RtfCharFormat& chars)
{
    return std::clamp(qRound(chars.halfPoints * 2 / 3.0), 1, FontMaxPixelSize);
}

// Less than the height the paragraph takes in any width: its spacing (Qt lets the space after
// one paragraph and before the next overlap) and one line of its smallest letters.
qreal LeastHeight(const RtfParagraph& paragraph)
{
    int smallest = PixelSize(paragraph.markFormat);
    for (const RtfRun& run : paragraph.runs)
        smallest = std::min(smallest, PixelSize(run.format));
    const RtfParagraphFormat& format = paragraph.format;
    return (Pixels(std::max(format.before, 0)) + Pixels(std::max(format.after, 0))) / 2 + smallest;
}

void AppendShortenedNote(QTextCursor& cursor)
{
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setFontItalic(true);
    cursor.insertBlock(QTextBlockFormat(), format);
    cursor.insertText(ShortenedNote, format);
}

QTextCharFormat CharFormat(const RtfDocument& source, const RtfCharFormat& chars)
{
    QTextCharFormat format;
    const RtfFont* font = source.FontFor(chars.font);
    if (font && !font->name.empty())
        format.setFontFamilies({ToQString(font->name)});
    format.setProperty(QTextFormat::FontPixelSize, PixelSize(chars));
    if (chars.bold)
        format.setFontWeight(QFont::Bold);
    if (chars.italic)
        format.setFontItalic(true);
    if (chars.underline)
        format.setFontUnderline(true);
    if (chars.strike)
        format.setFontStrikeOut(true);
    if (const RtfColour* colour = source.ColourAt(chars.colour))
        format.setForeground(QColor(colour->red, colour->green, colour->blue));
    if (const RtfColour* colour = source.ColourAt(chars.highlight))
        format.setBackground(QColor(colour->red, colour->green, colour->blue));
    if (chars.vertical != 0)
        format.setVerticalAlignment(chars.vertical > 0 ? QTextCharFormat::AlignSuperScript
                                                       : QTextCharFormat::AlignSubScript);
    return format;
}

Qt::Alignment AlignmentOf(RtfAlignment alignment)
{
    switch (alignment) {
    case RtfAlignment::Centre:
        return Qt::AlignHCenter;
    case RtfAlignment::Right:
        return Qt::AlignRight;
    case RtfAlignment::Justify:
        return Qt::AlignJustify;
    case RtfAlignment::Left:
        break;
    }
    return Qt::AlignLeft;
}

QTextBlockFormat BlockFormat(const RtfParagraphFormat& para)
{
    QTextBlockFormat format;
    format.setAlignment(AlignmentOf(para.alignment));
    const int left = std::max(para.left, 0);
    format.setLeftMargin(Pixels(left));
    format.setRightMargin(Pixels(std::max(para.right, 0)));
    format.setTextIndent(Pixels(std::max(para.firstLine, -left)));
    format.setTopMargin(Pixels(std::max(para.before, 0)));
    format.setBottomMargin(Pixels(std::max(para.after, 0)));
    // RTF measures tab stops from the paragraph's zero, where an unindented line starts; Qt from
    // where the line starts, its indents included. They are placed for the first line, where
    // tabs are written: in a paragraph with a first-line indent, the tabs of its later lines are
    // off by that indent. A hanging indent is a tab stop too, so a bullet's tab reaches the
    // indented text.
    const int firstLineStart = left + std::max(para.firstLine, -left);
    std::vector<int> stops = para.tabs;
    if (para.firstLine < 0 && left > 0)
        stops.push_back(left);
    std::sort(stops.begin(), stops.end());
    stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
    QList<QTextOption::Tab> tabs;
    for (const int stop : stops)
        if (stop > firstLineStart)
            tabs.append(QTextOption::Tab(Pixels(stop - firstLineStart), QTextOption::LeftTab));
    if (!tabs.isEmpty())
        format.setTabPositions(tabs);
    return format;
}

} // namespace

void BuildRtfDocument(const RtfDocument& source, QTextDocument& document)
{
    document.setUndoRedoEnabled(false);
    document.clear();
    QTextCursor cursor(&document);
    // One edit block: the document is laid out once at the end, not again after every run,
    // which would take minutes for a paragraph of many short runs.
    cursor.beginEditBlock();
    bool first = true;
    qreal height = 0;
    for (const RtfParagraph& paragraph : source.paragraphs) {
        height += LeastHeight(paragraph);
        if (height > DocumentMaxHeight) {
            AppendShortenedNote(cursor);
            break;
        }
        const QTextBlockFormat blockFormat = BlockFormat(paragraph.format);
        const QTextCharFormat markFormat = CharFormat(source, paragraph.markFormat);
        if (first) {
            cursor.setBlockFormat(blockFormat);
            cursor.setBlockCharFormat(markFormat);
            first = false;
        } else {
            cursor.insertBlock(blockFormat, markFormat);
        }
        for (const RtfRun& run : paragraph.runs)
            cursor.insertText(ToQString(run.text), CharFormat(source, run.format));
    }
    cursor.endEditBlock();
}

bool CutToHeight(QTextDocument& document)
{
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    // Each paragraph's place asks Qt to lay out the document only as far as that paragraph.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QRectF place = layout->blockBoundingRect(block);
        if (place.bottom() <= DocumentMaxHeight)
            continue;
        if (block == document.lastBlock() && block.text() == ShortenedNote)
            return false; // cut already; the note itself may end a little lower
        // The lines that fit stay; where none does, the paragraph before ends the text.
        int cut = block.position() + block.length() - 1; // only its spacing does not fit
        const QTextLayout* lines = block.layout();
        for (int i = 0; lines && i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            if (place.top() + line.y() + line.height() > DocumentMaxHeight) {
                cut = i > 0                        ? block.position() + line.textStart()
                      : block.previous().isValid() ? block.position() - 1
                                                   : 0;
                break;
            }
        }
        QTextCursor cursor(&document);
        cursor.beginEditBlock();
        cursor.setPosition(cut);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        AppendShortenedNote(cursor);
        cursor.endEditBlock();
        return true;
    }
    return false;
}
