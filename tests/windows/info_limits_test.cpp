// Info texts that would stall the start screen: many fonts, many formats, many table cells. The
// box builds what it can show and ends the rest with the note; the text before stays.
#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextTable>
#include <set>

#include "start/rtf_builder.h"
#include "start/rtf_reader.h"

namespace {

// The document as the start screen makes it: as wide as the box, read and cut to its height.
std::unique_ptr<QTextDocument> Shown(const QByteArray& rtf)
{
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentMargin(2);
    document->setTextWidth(233 - 2);
    EXPECT_TRUE(ReadRtf(rtf, *document));
    CutToHeight(*document);
    return document;
}

// Every distinct font family and character format the document's text uses.
struct Used
{
    std::set<QString> families;
    std::set<int> formats;
};

Used UsedBy(const QTextDocument& document)
{
    Used used;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            used.formats.insert(fragment.charFormatIndex());
            for (const QString& family : fragment.charFormat().fontFamilies().toStringList())
                used.families.insert(family);
        }
    }
    return used;
}

QByteArray Number(int n)
{
    return QByteArray::number(n);
}

// count fonts of their own, each used by the word "Wort<n>".
QByteArray ManyFonts(int count)
{
    QByteArray table = "{\\fonttbl";
    QByteArray body;
    for (int n = 0; n < count; ++n) {
        table += "{\\f" + Number(n) + "\\fswiss Schrift" + Number(n) + ";}";
        body += "\\f" + Number(n) + " Wort" + Number(n) + " ";
    }
    return "{\\rtf1\\ansi" + table + "}" + body + "\\par}";
}

// count colours of their own, each used by the word "Wort<n>".
QByteArray ManyColours(int count)
{
    QByteArray table = "{\\colortbl;";
    QByteArray body;
    for (int n = 1; n <= count; ++n) {
        table += "\\red" + Number(n % 256) + "\\green" + Number(n / 256) + "\\blue0;";
        body += "\\cf" + Number(n) + " Wort" + Number(n) + " ";
    }
    return "{\\rtf1\\ansi" + table + "}" + body + "\\par}";
}

// "Vorher", a table of rows of cells holding "x", and "Nachher".
QByteArray TableOf(int rows, int cells)
{
    QByteArray row = "\\trowd";
    for (int cell = 1; cell <= cells; ++cell)
        row += "\\cellx" + Number(cell * 100);
    row += QByteArray("\\intbl x\\cell").repeated(cells) + "\\row\n";
    return "{\\rtf1\\ansi Vorher\\par " + row.repeated(rows) + "\\pard Nachher\\par}";
}

int CellsOf(const QTextDocument& document)
{
    int cells = 0;
    std::set<QTextTable*> seen;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (QTextTable* table = QTextCursor(block).currentTable();
            table && seen.insert(table).second)
            cells += table->rows() * table->columns();
    return cells;
}

} // namespace

TEST(InfoLimits, ManyFontsUseTheBoxFontBeyondTheFamilyLimitAndNoWordIsLost)
{
    const auto document = Shown(ManyFonts(300));
    const Used used = UsedBy(*document);
    EXPECT_EQ(int(used.families.size()), FontMaxFamilies);
    EXPECT_TRUE(used.families.count(QStringLiteral("Schrift0")));
    EXPECT_FALSE(used.families.count(QStringLiteral("Schrift200")));
    // The text is all there, in the box's font where its own is beyond the limit.
    EXPECT_TRUE(document->toPlainText().contains(QStringLiteral("Wort0 ")));
    EXPECT_TRUE(document->toPlainText().contains(QStringLiteral("Wort299")));
}

TEST(InfoLimits, ManyFormatsTakeTheFormatBeforeThemBeyondTheFormatLimit)
{
    const auto document = Shown(ManyColours(2000));
    // The formats of the runs, the paragraph mark and the note: within the limit.
    EXPECT_LE(int(UsedBy(*document).formats.size()), FormatMaxCount + 2);
    EXPECT_GE(int(UsedBy(*document).formats.size()), FormatMaxCount / 2);
    EXPECT_TRUE(document->toPlainText().contains(QStringLiteral("Wort2000")));
}

TEST(InfoLimits, TablesEndWithTheNoteAtTheCellLimitAndTheTextBeforeStays)
{
    const struct
    {
        const char* what;
        int rows;
        int cells;
        bool cut;
    } cases[] = {
        {"a small table", 10, 4, false},
        {"exactly the cell limit", TableMaxCells / 8, 8, false},
        {"one row beyond the limit", TableMaxCells / 8 + 1, 8, true},
        {"many one-cell rows", 25'000, 1, true},
        {"many rows of the most columns", 1016, 64, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto document = Shown(TableOf(c.rows, c.cells));
        EXPECT_EQ(document->begin().text(), QStringLiteral("Vorher"));
        EXPECT_LE(CellsOf(*document), TableMaxCells);
        if (c.cut) {
            EXPECT_EQ(document->lastBlock().text(), ShortenedNote);
            EXPECT_FALSE(document->toPlainText().contains(QStringLiteral("Nachher")));
        } else {
            EXPECT_EQ(CellsOf(*document), c.rows * c.cells);
            EXPECT_EQ(document->lastBlock().text(), QStringLiteral("Nachher"));
        }
    }
}

TEST(InfoLimits, ARowOfAHundredThousandCellEdgesKeepsTheTextAroundIt)
{
    QByteArray edges;
    for (int edge = 1; edge <= 100'000; ++edge)
        edges += "\\cellx" + Number(edge);
    const auto document = Shown("{\\rtf1\\ansi Vorher\\par \\trowd" + edges +
                                "\\intbl a\\cell\\row\\pard Nachher\\par}");
    EXPECT_EQ(document->begin().text(), QStringLiteral("Vorher"));
    EXPECT_TRUE(document->toPlainText().contains(QStringLiteral("Nachher")));
    EXPECT_NE(document->lastBlock().text(), ShortenedNote);
}
