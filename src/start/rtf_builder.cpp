#include "rtf_builder.h"

#include <QColor>
#include <QTextCursor>
#include <QTextDocument>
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

QTextCharFormat CharFormat(const RtfDocument& source, const RtfCharFormat& chars)
{
    QTextCharFormat format;
    const RtfFont* font = source.FontFor(chars.font);
    if (font && !font->name.empty())
        format.setFontFamilies({ToQString(font->name)});
    // Half points to pixels at 96 dots per inch: 2/3 pixel each.
    format.setProperty(QTextFormat::FontPixelSize, qMax(1, qRound(chars.halfPoints * 2 / 3.0)));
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
    // Tab stops count from the left edge of the text, in RTF as in Qt; a hanging indent is a
    // tab stop too, so a bullet's tab reaches the indented text.
    std::vector<int> stops = para.tabs;
    if (para.firstLine < 0 && left > 0)
        stops.push_back(left);
    std::sort(stops.begin(), stops.end());
    stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
    QList<QTextOption::Tab> tabs;
    for (const int stop : stops)
        if (stop > 0)
            tabs.append(QTextOption::Tab(Pixels(stop), QTextOption::LeftTab));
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
    for (const RtfParagraph& paragraph : source.paragraphs) {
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
