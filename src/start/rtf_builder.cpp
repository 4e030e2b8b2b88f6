#include "rtf_builder.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QColor>
#include <QImageReader>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <limits>
#include <set>
#include <unordered_map>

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

// The character formats of a document's runs. Qt looks up a font for every distinct family and
// lays out every distinct format anew, in time that grows faster than their number: beyond
// FontMaxFamilies families a run keeps the box's font, and beyond FormatMaxCount formats a run
// takes the format of the run before it.
class CharFormats
{
public:
    explicit CharFormats(const RtfDocument& source) : source_(source) {}

    QTextCharFormat For(const RtfCharFormat& chars)
    {
        RtfCharFormat key = chars;
        if (!AllowFont(key.font))
            key.font = NoFont;
        if (const auto found = made_.find(key); found != made_.end())
            return last_ = found->second;
        if (made_.size() >= std::size_t(FormatMaxCount) && last_.isValid())
            return last_;
        last_ = Make(key);
        made_.emplace(key, last_);
        return last_;
    }

private:
    static constexpr int NoFont = std::numeric_limits<int>::min();

    struct Hash
    {
        std::size_t operator()(const RtfCharFormat& f) const
        {
            std::size_t h = std::hash<int>()(f.font);
            for (const int part : {f.halfPoints, f.colour, f.highlight, f.vertical,
                                   int(f.bold) | int(f.italic) << 1 | int(f.underline) << 2 |
                                       int(f.strike) << 3 | int(f.hidden) << 4})
                h = h * 1000003u ^ std::hash<int>()(part);
            return h;
        }
    };

    // Whether the run's font may name its family: one of the first FontMaxFamilies names.
    bool AllowFont(int number)
    {
        const RtfFont* font = source_.FontFor(number);
        if (!font || font->name.empty())
            return false;
        if (families_.count(font->name))
            return true;
        if (families_.size() >= std::size_t(FontMaxFamilies))
            return false;
        families_.insert(font->name);
        return true;
    }

    QTextCharFormat Make(const RtfCharFormat& chars) const
    {
        QTextCharFormat format;
        if (chars.font != NoFont)
            format.setFontFamilies({ToQString(source_.FontFor(chars.font)->name)});
        format.setProperty(QTextFormat::FontPixelSize, PixelSize(chars));
        if (chars.bold)
            format.setFontWeight(QFont::Bold);
        if (chars.italic)
            format.setFontItalic(true);
        if (chars.underline)
            format.setFontUnderline(true);
        if (chars.strike)
            format.setFontStrikeOut(true);
        if (const RtfColour* colour = source_.ColourAt(chars.colour))
            format.setForeground(QColor(colour->red, colour->green, colour->blue));
        if (const RtfColour* colour = source_.ColourAt(chars.highlight))
            format.setBackground(QColor(colour->red, colour->green, colour->blue));
        if (chars.vertical != 0)
            format.setVerticalAlignment(chars.vertical > 0 ? QTextCharFormat::AlignSuperScript
                                                           : QTextCharFormat::AlignSubScript);
        return format;
    }

    const RtfDocument& source_;
    std::unordered_map<RtfCharFormat, QTextCharFormat, Hash> made_;
    std::set<std::u16string> families_;
    QTextCharFormat last_;
};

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

// Decodes the pictures where the text reaches them and adds them to the document. A picture that
// cannot be decoded, or beyond the pixel budget, is left out.
class Pictures
{
public:
    Pictures(const RtfDocument& source, QTextDocument& document)
        : source_(source), document_(document)
    {
        // As wide as the text at most, where the document has a width already.
        const qreal width = document.textWidth() - 2 * document.documentMargin();
        maxWidth_ = width > 0 ? width : 4096;
    }

    void Insert(QTextCursor& cursor, int index)
    {
        const RtfPicture& picture = source_.pictures[std::size_t(index)];
        const QByteArray data =
            QByteArray::fromRawData(picture.data.data(), qsizetype(picture.data.size()));
        QBuffer buffer;
        buffer.setData(data);
        QImageReader reader(&buffer, picture.kind == RtfPicture::Kind::Png ? "png" : "jpeg");
        const QSize own = reader.size();
        if (!own.isValid() || own.isEmpty() || qint64(own.width()) * own.height() > pixelsLeft_)
            return;
        pixelsLeft_ -= qint64(own.width()) * own.height();
        QSizeF size(picture.width > 0 ? Pixels(picture.width) : own.width(),
                    picture.height > 0 ? Pixels(picture.height) : own.height());
        if (size.width() > maxWidth_)
            size *= maxWidth_ / size.width();
        const QSize drawn(std::max(1, qRound(size.width())), std::max(1, qRound(size.height())));
        if (drawn.width() < own.width() && drawn.height() < own.height())
            reader.setScaledSize(drawn);
        const QImage image = reader.read();
        if (image.isNull())
            return;
        const QUrl name(QStringLiteral("rtf-picture:%1").arg(index));
        document_.addResource(QTextDocument::ImageResource, name, image);
        QTextImageFormat format;
        format.setName(name.toString());
        format.setWidth(drawn.width());
        format.setHeight(drawn.height());
        cursor.insertImage(format);
    }

private:
    const RtfDocument& source_;
    QTextDocument& document_;
    qreal maxWidth_;
    // Pixels decoded for all pictures together: two pictures of 4096 x 4096.
    qint64 pixelsLeft_ = 2 * 4096 * 4096;
};

// A table of the rows and columns the file gives, as wide as the text, its columns in the
// proportions of the file's cell edges, with thin lines around the cells; no more rows than
// maxCells cells fill, and none where not one row fits.
QTextTable* InsertTable(QTextCursor& cursor, const RtfTable& source, int columns, int maxCells)
{
    const std::vector<int>* widest = nullptr;
    for (const std::vector<int>& edges : source.rows) {
        if (!widest || edges.size() > widest->size())
            widest = &edges;
        columns = std::max(columns, int(edges.size()));
    }
    const int rows =
        std::min(int(std::max<std::size_t>(source.rows.size(), 1)), maxCells / columns);
    if (rows == 0)
        return nullptr;
    QTextTableFormat format;
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setBorder(1);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderBrush(QColor(0x80, 0x80, 0x80));
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(2);
    format.setAlignment(Qt::AlignLeft);
    if (widest && int(widest->size()) == columns) {
        QList<QTextLength> widths;
        int left = 0;
        const int total = std::max(widest->back(), 1);
        for (const int edge : *widest) {
            const int width = std::max(edge - left, total / 100 + 1);
            widths.append(QTextLength(QTextLength::PercentageLength, 100.0 * width / total));
            left = std::max(left, edge);
        }
        format.setColumnWidthConstraints(widths);
    }
    return cursor.insertTable(rows, columns, format);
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
    Pictures pictures(source, document);
    CharFormats formats(source);
    int cellsLeft = TableMaxCells;
    bool emptyBlock = true; // the document's first block, or the one Qt puts after a table
    QTextTable* table = nullptr;
    int tableIndex = -1;
    std::vector<bool> cellFilled;
    // Each table's columns: as many as its rows have cells, or its paragraphs fill.
    std::vector<int> columns(source.tables.size(), 1);
    for (const RtfParagraph& paragraph : source.paragraphs)
        if (paragraph.cell.table >= 0) {
            int& count = columns[std::size_t(paragraph.cell.table)];
            count = std::max(count, paragraph.cell.column + 1);
        }
    qreal height = 0;
    for (const RtfParagraph& paragraph : source.paragraphs) {
        height += LeastHeight(paragraph);
        if (height > DocumentMaxHeight) {
            AppendShortenedNote(cursor);
            break;
        }
        const QTextBlockFormat blockFormat = BlockFormat(paragraph.format);
        const QTextCharFormat markFormat = formats.For(paragraph.markFormat);
        const RtfCellPlace& place = paragraph.cell;
        bool reuse = false;
        if (place.table >= 0) {
            if (place.table != tableIndex) {
                table = InsertTable(cursor, source.tables[std::size_t(place.table)],
                                    columns[std::size_t(place.table)], cellsLeft);
                if (!table) {
                    AppendShortenedNote(cursor);
                    break;
                }
                tableIndex = place.table;
                cellsLeft -= table->rows() * table->columns();
                cellFilled.assign(std::size_t(table->rows() * table->columns()), false);
            }
            // Rows beyond the cell limit are not built: the text ends after the rows before.
            if (place.row >= table->rows()) {
                AppendShortenedNote(cursor);
                break;
            }
            // A cell's first paragraph fills the block Qt made for the cell.
            cursor = table->cellAt(place.row, place.column).lastCursorPosition();
            const std::size_t index = std::size_t(place.row * table->columns() + place.column);
            reuse = !cellFilled[index];
            cellFilled[index] = true;
        } else {
            if (table) {
                cursor = table->lastCursorPosition();
                cursor.movePosition(QTextCursor::NextBlock);
                table = nullptr;
                tableIndex = -1;
                emptyBlock = true;
            }
            reuse = emptyBlock;
            emptyBlock = false;
        }
        if (reuse) {
            cursor.setBlockFormat(blockFormat);
            cursor.setBlockCharFormat(markFormat);
        } else {
            cursor.insertBlock(blockFormat, markFormat);
        }
        for (const RtfRun& run : paragraph.runs) {
            if (run.picture >= 0)
                pictures.Insert(cursor, run.picture);
            else
                cursor.insertText(ToQString(run.text), formats.For(run.format));
        }
    }
    cursor.endEditBlock();
}

namespace {

// Cuts the document at a row of the table: the rows above it stay, or, at its first row, the
// text before the table ends the document.
bool CutTable(QTextTable& table, int row)
{
    QTextCursor cursor = table.lastCursorPosition();
    cursor.beginEditBlock();
    if (row > 0) {
        cursor.movePosition(QTextCursor::NextBlock);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        table.removeRows(row, table.rows() - row);
    } else {
        cursor = table.firstCursorPosition();
        cursor.movePosition(QTextCursor::PreviousBlock);
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    AppendShortenedNote(cursor);
    cursor.endEditBlock();
    return true;
}

} // namespace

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
        if (QTextTable* table = QTextCursor(block).currentTable())
            return CutTable(*table, table->cellAt(block.position()).row());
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
