// The RTF reader on files written by other programs and on hand-made edge cases.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>
#include <memory>
#include <string>
#include <vector>

#include "qt_printers.h"
#include "start/rtf_builder.h"
#include "start/rtf_reader.h"
#include "test_support.h"

using namespace std::literals;

namespace {

// Loads one sample by its name below the rtf folder. TEST_DATA_DIR is joined to "/rtf/" by the
// compiler as adjacent literals, so the macro has to expand to a string literal.
QByteArray Fixture(const char* name)
{
    return QByteArray::fromStdString(ReadBytes(std::string(TEST_DATA_DIR "/rtf/") + name));
}

// The document's text, one line per paragraph; unlike toPlainText() it keeps the line
// separator (U+2028) and non-breaking spaces as they are.
std::string Text(const QTextDocument& document)
{
    QStringList blocks;
    // Walking the blocks also enters table cells, so every paragraph of a cell gives a line of its
    // own. A row with the cells m and v comes out as "m\nv", which the tests with tables count on.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        blocks << block.text();
    return blocks.join(QLatin1Char('\n')).toStdString();
}

// EXPECT_TRUE rather than ASSERT_TRUE, because ASSERT needs a function returning void. A refused
// file thus marks the test as failed and the caller still gets a document to look into. The
// message shows just the first 80 bytes.
std::unique_ptr<QTextDocument> Read(const QByteArray& rtf)
{
    auto document = std::make_unique<QTextDocument>();
    EXPECT_TRUE(ReadRtf(rtf, *document)) << rtf.left(80).toStdString();
    return document;
}

// Both flags matter for the short words looked up here: without them "it" would be found inside
// "Title" and "m" in "Mehrwert", and the checks would run on the wrong characters.
constexpr QTextDocument::FindFlags WholeWord =
    QTextDocument::FindCaseSensitively | QTextDocument::FindWholeWords;

// The format of the first character of word.
QTextCharFormat FormatOf(const QTextDocument& document, const char* word)
{
    // The search starts at position 0, so a word that occurs several times is judged by its first
    // occurrence. Test texts need their probe words to be unique or to come first.
    const QTextCursor found = document.find(QString::fromUtf8(word), 0, WholeWord);
    EXPECT_FALSE(found.isNull()) << word;
    // QTextCursor takes a pointer to a non-const document even for reading; the cast is sound here
    // since the cursor just moves and reads.
    QTextCursor cursor(const_cast<QTextDocument*>(&document));
    // charFormat() reports the format of the character before the cursor. Standing at the start of
    // the word would give the format of whatever precedes it, so the cursor goes one character
    // further.
    cursor.setPosition(found.selectionStart() + 1);
    return cursor.charFormat();
}

// The alignment belongs to the whole paragraph, so any text that occurs in it will do to find it.
// The mask drops the vertical flags and leaves a value that compares directly with AlignLeft,
// AlignHCenter and the like.
Qt::Alignment AlignmentOf(const QTextDocument& document, const char* text)
{
    const QTextCursor found = document.find(QString::fromUtf8(text), 0, WholeWord);
    EXPECT_FALSE(found.isNull()) << text;
    return found.block().blockFormat().alignment() & Qt::AlignHorizontal_Mask;
}

// Looks for each part behind the end of the one found before it, so parts can neither overlap nor
// swap places. In "ab" the list {"b", "a"} fails at "a", though both letters are there.
void ExpectInOrder(const std::string& text, const std::vector<std::string>& parts)
{
    std::size_t from = 0;
    for (const std::string& part : parts) {
        const std::size_t at = text.find(part, from);
        EXPECT_NE(at, std::string::npos) << "missing or out of order: " << part << "\nin:\n"
                                         << text;
        // A missing part leaves the search position where it was, so the parts after it are still
        // checked and one gap doesn't bring a row of further failures.
        if (at != std::string::npos)
            from = at + part.size();
    }
}

} // namespace

TEST(RtfReader, ReadsFilesOfOtherProgramsWholeAndInOrder)
{
    // Made from tests/data/rtf/quelle.html and quelle.c, see the README there.
    const std::vector<std::string> quelle = {
        "Die Profitrate",
        "Das Verhältnis von Mehrwert zu Kapital heißt Profitrate.",
        "p' = m / (c + v)",
        "•\tKapital für Maschinen",
        "•\tLöhne der Beschäftigten",
        "Größe: 20 % — näherungsweise ≈ Łódź.",
    };
    // A null colouredWord or centredText means that the sample has nothing of that kind to check;
    // boldWord is used without a null check and has to be given for every case.
    struct Case
    {
        const char* file;
        std::vector<std::string> inOrder;
        const char* boldWord;
        const char* colouredWord;
        QColor colour;
        const char* centredText;
    } const cases[] = {
        {"libreoffice.rtf", quelle, "Die Profitrate", "Profitrate.", QColor(255, 0, 0),
         "p' = m / (c + v)"},
        {"abiword.rtf", quelle, "Die Profitrate", "Profitrate.", QColor(255, 0, 0),
         "p' = m / (c + v)"},
        {"pandoc.rtf", quelle, "Die Profitrate", nullptr, QColor(), "Quelle"},
        {"enscript.rtf",
         {"/* Profitrate: Verhältnis von Mehrwert zu Kapital */",
          "float profitrate(float m, float c, float v)", "{",
          "    return 100 * m / (c + v); /* in Prozent */", "}"},
         "float",
         "return",
         QColor(160, 32, 240),
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto document = Read(Fixture(c.file));
        // The leak checks below search this same string, so they also cover text that got in
        // between the expected parts, which ExpectInOrder lets pass.
        const std::string text = Text(*document);
        ExpectInOrder(text, c.inOrder);
        // Nothing of the markup, the tables or the document properties shows.
        for (const char* leak :
             {"\\", "rtf1", "fonttbl", "Helvetica", "Liberation", "Courier", "Symbol", "Normal",
              "Default", "Heading", "List", "LibreOffice", "listtag", "?"}) {
            EXPECT_EQ(text.find(leak), std::string::npos) << leak << " in:\n" << text;
        }
        // The sample left out here is C source, whose own braces belong to the text. In the others
        // a brace could only come from the markup.
        if (std::string(c.file) != "enscript.rtf") {
            EXPECT_EQ(text.find('{'), std::string::npos) << text;
            EXPECT_EQ(text.find('}'), std::string::npos) << text;
        }
        EXPECT_EQ(FormatOf(*document, c.boldWord).fontWeight(), QFont::Bold);
        if (c.colouredWord) {
            const QTextCharFormat format = FormatOf(*document, c.colouredWord);
            EXPECT_EQ(format.foreground().color(), c.colour);
            // A word outside the coloured run must not have the colour, or a reader that lets a
            // colour run on past its end would pass. "Kapital" occurs in the texts of all the
            // cases that name a coloured word.
            EXPECT_NE(FormatOf(*document, "Kapital").foreground().color(), c.colour);
        }
        if (c.centredText) {
            EXPECT_EQ(AlignmentOf(*document, c.centredText), Qt::AlignHCenter);
        }
    }
}

TEST(RtfReader, ReadsAFileInTheStyleOfALargeWordProcessor)
{
    // Hand-made after the habits of a common word processor: tables of styles, lists, revision
    // ids, theme data, bookmarks, a hyperlink field, a picture with binary data, a table and
    // an \upr group with its Unicode twin.
    const auto document = Read(Fixture("word-style.rtf"));
    // Compared as a whole, so a lost or an added character anywhere fails. The two blanks in
    // "Bild:  Ende." are those on both sides of the dropped picture, and m and v are the
    // paragraphs of the two cells.
    EXPECT_EQ(Text(*document), "Mehrwert und Lohn\n"
                               "Der Arbeitstag hat zwei Teile: die notwendige Arbeit und die "
                               "Mehrarbeit. Das Verhältnis heißt „Rate des Mehrwerts“.\n"
                               "•\terster Punkt mit Lesezeichen\n"
                               "•\tzweiter Punkt mit Verweis\n"
                               "Bild:  Ende.\n"
                               "m\n"
                               "v\n"
                               "Grüße");
    // The table is one row of two cells; the picture's data is no PNG and is left out.
    const QTextTable* table = document->find(QStringLiteral("m"), 0, WholeWord).currentTable();
    // Fatal, unlike most checks here, because the next lines dereference the pointer.
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 1);
    EXPECT_EQ(table->columns(), 2);
    // Comparing pointers is enough to show that both cells lie in one table, as a document keeps
    // one QTextTable object for each of its tables.
    EXPECT_EQ(document->find(QStringLiteral("v"), 0, WholeWord).currentTable(), table);
    EXPECT_EQ(AlignmentOf(*document, "Mehrwert und Lohn"), Qt::AlignHCenter);
    EXPECT_EQ(FormatOf(*document, "Mehrwert").fontWeight(), QFont::Bold);
    EXPECT_EQ(FormatOf(*document, "Mehrarbeit").foreground().color(), QColor(192, 0, 0));
    EXPECT_TRUE(FormatOf(*document, "Verweis").fontUnderline());
    EXPECT_EQ(FormatOf(*document, "Verweis").fontFamilies().toStringList(),
              QStringList{QStringLiteral("Calibri")});
}

// Runs the reader on the text that is shipped with the program, not on a sample, and so checks two
// things at once: that the reader copes with it and that its wording still has these parts in this
// order. Whoever rewords or reorders the info text has to adapt the list.
TEST(RtfReader, ReadsTheShippedInfoText)
{
    const auto document = Read(QByteArray::fromStdString(ReadBytes(SHIPPED_DATA_DIR "/info.rtf")));
    const std::string text = Text(*document);
    // The example of the formula stays on one line: non-breaking blanks around its minus.
    ExpectInOrder(text,
                  {"Jagd nach der Profitrate",
                   "m / (c + v) × 100 %",
                   "konstantes Kapital",
                   "variables Kapital",
                   "Mehrwert (Profitmasse)",
                   "m/v Mehrwertrate: m / v × 100\u00A0%",
                   "c/v Wertzusammensetzung: Euro Kapital je Euro Lohn",
                   "Profitrate = m/v : (c/v + 1)",
                   "8,00\u00A0-\u00A02,00",
                   "Eine negative Profitrate ist ein Verlust.",
                   "Nach Marx schafft nur Arbeit Mehrwert: Ab „Vollautomatisierung“ bleiben m "
                   "und v 0. Andere Ökonomen erklären Profit anders.",
                   "„Neues Spiel“",
                   "Highscore",
                   "Auswertung",
                   "vierten Maßnahme",
                   "Strg+E",
                   "Kontextmenü",
                   "Hilfen beim Spiel",
                   "Werte",
                   "Wem nützt eine höhere Profitrate, wem nicht?"});
    // The player is addressed with "du" throughout, in the words the windows use.
    for (const char* other : {" Sie ", "Ihr ", "Ihre ", "Bestenliste"})
        EXPECT_EQ(text.find(other), std::string::npos) << other << " in:\n" << text;
    EXPECT_EQ(text.find('\\'), std::string::npos) << text;
    // The name of a font in the text would mean that the font table was read as content.
    EXPECT_EQ(text.find("Arial"), std::string::npos) << text;
    EXPECT_EQ(AlignmentOf(*document, "Jagd nach der Profitrate"), Qt::AlignHCenter);
    EXPECT_EQ(FormatOf(*document, "Hilfen beim Spiel").fontWeight(), QFont::Bold);
}

TEST(RtfReader, DecodesCharactersAndSkipsWhatIsNotText)
{
    struct Case
    {
        const char* name;
        // A string_view, since the \bin case holds a zero byte: its sv literal carries the full
        // length, where a const char* would end at that byte. There \bin5 covers {, \, }, x and
        // the zero, and the brace after them closes the group; \bin3 covers }, } and \, so the c
        // is text again.
        std::string_view rtf;
        const char* text;
    } const cases[] = {
        {"\\'hh escapes are Windows-1252",
         R"({\rtf1\ansi \'e4\'f6\'fc\'df\'c4 \'80 \'84x\'93 \'96})", "äöüßÄ € „x“ –"},
        {"raw 8-bit bytes are Windows-1252",
         "{\\rtf1 Gr\xf6\xdf"
         "e}",
         "Größe"},
        {"\\u with the default of one fallback character", R"({\rtf1 Gr\u246?\u223?e})", "Größe"},
        {"\\uc2 skips two fallback characters, \\'hh counting as one",
         R"({\rtf1\uc2 \u8364\'80\'80 Euro})", "€ Euro"},
        {"\\uc0 skips nothing", R"({\rtf1\uc0\u321 \'f3d\u378 .})", "Łódź."},
        {"\\uc holds only inside its group", R"({\rtf1{\uc2\u252 xx}\u252 y z})", "üü z"},
        {"a fallback ends at a group's end", R"({\rtf1{\uc9 \u65 ab}cd})", "Acd"},
        {"negative \\u and surrogate pairs", R"({\rtf1 \u-10179?\u-8704? \u-3?})", "😀 �"},
        {"a lone surrogate is replaced", R"({\rtf1 a\u-10179?b})", "a�b"},
        {"escaped specials", R"({\rtf1 \{a\} \\ b\~c\-d\_e})", "{a} \\ b\u00A0c\u00ADd\u2011e"},
        {"named characters",
         R"({\rtf1 \bullet\endash\emdash\lquote x\rquote\ldblquote y\rdblquote})", "•–—‘x’“y”"},
        {"paragraphs, line breaks and tabs",
         "{\\rtf1 one\\par two\\line three\\tab four\\\nfive\r\n\\par}",
         "one\ntwo\u2028three\tfour\nfive"},
        {"the space after a control word belongs to it", R"({\rtf1\b bold \b0 plain})",
         "bold plain"},
        {"unknown control words show nothing", R"({\rtf1 a\zzunknown12 b\zz-3c})", "abc"},
        {"ignorable destinations are skipped", R"({\rtf1 a{\*\zzfuture {x}y\par}b})", "ab"},
        {"known destinations are skipped",
         R"({\rtf1{\fonttbl{\f0 Arial;}}{\colortbl;\red1\green2\blue3;}{\stylesheet{\s0 Normal;}})"
         R"({\info{\title T}{\author A}}{\header H}{\footer F}{\*\generator G}{\listtable{\list x}})"
         R"({\listoverridetable{\listoverride y}}{\*\themedata 0102}{\*\colorschememapping 3c3f})"
         R"({\*\latentstyles z}{\*\datastore 01}{\*\xmlnstbl q}{\*\rsidtbl \rsid1})"
         R"({\pict\pngblip 89504e47}{\footnote note}text})",
         "text"},
        {"bullet groups are read, list definitions skipped",
         R"({\rtf1{\fonttbl{\f1\fcharset2 Symbol;}}{\pntext\f1\'b7\tab}{\*\pn\pnlvlblt{\pntxtb\'b7}}item})",
         "•\titem"},
        {"\\listtext is read", R"({\rtf1{\listtext\pard\plain \u8226\'95\tab}item})", "•\titem"},
        {"a field shows its result",
         R"({\rtf1 see {\field{\*\fldinst HYPERLINK "x"}{\fldrslt here}}.})", "see here."},
        {"a field instruction without \\* is skipped too",
         R"({\rtf1{\field{\fldinst PAGE}{\fldrslt 3}}})", "3"},
        {"hidden text is not shown", R"({\rtf1 a{\v hidden}b\v c\v0 d})", "abd"},
        {"\\bin data is skipped, braces and backslashes included",
         "{\\rtf1 a{\\pict\\bin5 {\\}x\0}b\\bin3 }}\\c}"sv, "abc"},
        {"\\bin longer than the rest of the file", R"({\rtf1 a\bin99999999999 bc})", "a"},
        {"huge numbers are cut", R"({\rtf1\fs99999999999999999 a\uc99999999999 \u65 bc})", "aA"},
        {"text after the document's group is not read", R"({\rtf1 a}b{c})", "a"},
        {"a file cut short", R"({\rtf1{\b abc)", "abc"},
        {"a file cut inside an escape", R"({\rtf1 ab\')", "ab"},
        {"a file cut after one hex digit", R"({\rtf1 ab\'4)", "ab"},
        {"a file cut after a backslash", R"({\rtf1 ab\)", "ab"},
        {"an empty document", R"({\rtf1})", ""},
        {"no version number", R"({\rtf\ansi x})", "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The length is passed along because QByteArray would otherwise stop at the first zero
        // byte.
        const auto document = Read(QByteArray(c.rtf.data(), qsizetype(c.rtf.size())));
        EXPECT_EQ(Text(*document), c.text);
    }
}

TEST(RtfReader, KeepsFormattingWhereItIsGiven)
{
    // The raw strings join into one line without line breaks, so paragraphs come from \par alone.
    // Each paragraph opens with \pard to drop the alignment of the one before. The colour table
    // starts with an empty entry: index 0 is the automatic colour, 1 red, 2 navy, and 7 lies
    // outside the table.
    const auto document = Read(
        R"({\rtf1\ansi\deff0{\fonttbl{\f0\fswiss Arial;}{\f1\fmodern Courier New;}{\f2 Gr\u252?n;}})"
        R"({\colortbl;\red255\green0\blue0;\red0\green0\blue128;})"
        R"(\pard\qc\fs32\b Title\b0\par)"
        R"(\pard\plain plain {\b bold {\i both} again} after \ul under\ul0  {\strike gone} \i it \plain reset\par)"
        R"(\pard\qr{\cf1 red} \cf2 navy \cf0 auto \cf7 bad\par)"
        R"(\pard\qj{\f1 mono} \fs20 small\par)"
        R"(\pard\super sup\nosupersub  x {\f2 font}\par})");
    // The words are picked at the borders of formats: "again" follows the inner group and must be
    // bold but no longer italic, "after" follows the outer group and must be plain, and "reset"
    // comes after \plain, which ends the italics that \i began without a group.
    struct Case
    {
        const char* word;
        bool bold;
        bool italic;
        bool underline;
        bool strike;
    } const cases[] = {
        {"Title", true, false, false, false}, {"plain", false, false, false, false},
        {"bold", true, false, false, false},  {"both", true, true, false, false},
        {"again", true, false, false, false}, {"after", false, false, false, false},
        {"under", false, false, true, false}, {"gone", false, false, false, true},
        {"it", false, true, false, false},    {"reset", false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        const QTextCharFormat format = FormatOf(*document, c.word);
        // Compares "is bold" with the expectation instead of the weight itself, so a word that
        // isn't bold may have any other weight.
        EXPECT_EQ(format.fontWeight() == QFont::Bold, c.bold);
        EXPECT_EQ(format.fontItalic(), c.italic);
        EXPECT_EQ(format.fontUnderline(), c.underline);
        EXPECT_EQ(format.fontStrikeOut(), c.strike);
    }
    EXPECT_EQ(AlignmentOf(*document, "Title"), Qt::AlignHCenter);
    // This paragraph follows the centred title, so left alignment here shows that \pard took back
    // \qc.
    EXPECT_EQ(AlignmentOf(*document, "plain"), Qt::AlignLeft);
    EXPECT_EQ(AlignmentOf(*document, "red"), Qt::AlignRight);
    EXPECT_EQ(AlignmentOf(*document, "mono"), Qt::AlignJustify);

    EXPECT_EQ(FormatOf(*document, "red").foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(FormatOf(*document, "navy").foreground().color(), QColor(0, 0, 128));
    // No brush means that the format sets no colour of its own, and the text is drawn in the
    // colour of the surroundings. The index outside the table, checked next, has to end the same
    // way and not in black or a neighbour's colour.
    EXPECT_EQ(FormatOf(*document, "auto").foreground().style(), Qt::NoBrush);
    EXPECT_EQ(FormatOf(*document, "bad").foreground().style(), Qt::NoBrush);

    // 16 pt at 96 dots per inch; the default 12 pt; 10 pt.
    EXPECT_EQ(FormatOf(*document, "Title").property(QTextFormat::FontPixelSize).toInt(), 21);
    EXPECT_EQ(FormatOf(*document, "plain").property(QTextFormat::FontPixelSize).toInt(), 16);
    EXPECT_EQ(FormatOf(*document, "small").property(QTextFormat::FontPixelSize).toInt(), 13);
    EXPECT_EQ(FormatOf(*document, "mono").fontFamilies().toStringList(),
              QStringList{QStringLiteral("Courier New")});
    // The text names no font after \plain, so it has to get the one that \deff0 points to.
    EXPECT_EQ(FormatOf(*document, "plain").fontFamilies().toStringList(),
              QStringList{QStringLiteral("Arial")});
    EXPECT_EQ(FormatOf(*document, "font").fontFamilies().toStringList(),
              QStringList{QStringLiteral("Grün")});
    EXPECT_EQ(FormatOf(*document, "sup").verticalAlignment(), QTextCharFormat::AlignSuperScript);
}

// At 15 twips to the pixel (1440 per inch, 96 pixels per inch) 360 twips are 24 pixels. The first
// line starts 24 to the left of the margin, at 0, and the text after the bullet needs a stop at
// 24. The file gives no \tx, so the reader has to add that stop itself.
TEST(RtfReader, HangingIndentsLineUpBulletText)
{
    const auto document = Read(R"({\rtf1\pard\fi-360\li360\bullet\tab item\par})");
    const QTextBlockFormat format = document->begin().blockFormat();
    EXPECT_DOUBLE_EQ(format.leftMargin(), 24.0);
    EXPECT_DOUBLE_EQ(format.textIndent(), -24.0);
    ASSERT_EQ(format.tabPositions().size(), 1);
    EXPECT_DOUBLE_EQ(format.tabPositions().front().position, 24.0);
}

// Lays the document out in the info box's width, without margin, and tells where the first
// character of text lies: x in pixels from the document's left edge, and the number of its line
// in its paragraph.
struct Place
{
    // Both stay at -1 when the text or its line isn't found. Real line numbers start at 0, so such
    // a Place can't pass for the first line.
    qreal x = -1;
    int line = -1;
};

// Sets the margin and the width on the document it is given, and both stay set afterwards. Callers
// make use of that: later questions about the layout are answered for the same 229 pixels.
Place PlaceOf(QTextDocument& document, int position)
{
    document.setDocumentMargin(0);
    document.setTextWidth(229);
    const QTextBlock block = document.findBlock(position);
    // Has to come before the line is looked up: asking for the rectangle makes Qt lay the
    // paragraph out, and until then its QTextLayout has no lines.
    const QRectF rect = document.documentLayout()->blockBoundingRect(block);
    const QTextLine line = block.layout()->lineForTextPosition(position - block.position());
    if (!line.isValid())
        return {};
    // cursorToX counts from the paragraph's own layout, so the paragraph's left edge is added. For
    // a table cell that edge is where the cell's content begins, which lets the table test compare
    // columns.
    return {rect.x() + line.cursorToX(position - block.position()), line.lineNumber()};
}

// Finds the text and passes its first character on to the overload above. Text that isn't found
// yields the default Place, so the caller's comparison fails too.
Place PlaceOf(QTextDocument& document, const char* text)
{
    const QTextCursor found = document.find(QString::fromUtf8(text), 0, WholeWord);
    EXPECT_FALSE(found.isNull()) << text;
    return found.isNull() ? Place{} : PlaceOf(document, found.selectionStart());
}

// RTF counts tab stops from the paragraph's zero and not from its indent. In the first case \li720
// is 48 pixels and \tx1440 is 96: B has to stand at 96, while a stop counted from the indent would
// put it at 48 + 96 = 144.
TEST(RtfReader, TabStopsCountFromTheParagraphsZeroAsDrawn)
{
    struct Case
    {
        const char* name;
        const char* rtf;
        const char* word;
        qreal x; // pixels, 15 twips each
    } const cases[] = {
        {"a stop in an indented paragraph", R"({\rtf1\pard\li720\tx1440 A\tab B\par})", "B", 96},
        {"a stop after a first-line indent", R"({\rtf1\pard\li720\fi360\tx2160 A\tab B\par})", "B",
         144},
        {"a bullet's text at the hanging indent",
         R"({\rtf1\pard\fi-360\li720 \bullet\tab item\par})", "item", 48},
        {"a bullet's explicit stop", R"({\rtf1\pard\fi-360\li720\tx720 \bullet\tab item\par})",
         "item", 48},
        {"a later stop in a bullet's line",
         R"({\rtf1\pard\fi-360\li720\tx2880 \bullet\tab a\tab b\par})", "b", 192},
        {"no indent", R"({\rtf1\pard\tx1440 A\tab B\par})", "B", 96},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto document = Read(c.rtf);
        // Half a pixel of tolerance allows for rounding in the layout but is far less than the 24
        // or 48 pixels by which a wrongly counted indent would be off.
        EXPECT_NEAR(PlaceOf(*document, c.word).x, c.x, 0.5);
    }
}

TEST(RtfReader, BulletTextLinesUpWithItsWrappedLinesAsDrawn)
{
    // Lists as word processors write them: the first line's text starts where the wrapped lines
    // start.
    int bullets = 0;
    for (const char* file : {"libreoffice.rtf", "word-style.rtf", "abiword.rtf"}) {
        const auto document = Read(Fixture(file));
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            const int tab = block.text().indexOf(QLatin1Char('\t'));
            // Skips paragraphs that aren't list items. Past this check the tab is the second
            // character, and the item's text starts right after it.
            if (!block.text().startsWith(QStringLiteral("\u2022\t")))
                continue;
            SCOPED_TRACE(file + (": " + block.text().toStdString()));
            ++bullets;
            const Place text = PlaceOf(*document, block.position() + tab + 1);
            EXPECT_EQ(text.line, 0);
            EXPECT_NEAR(text.x, block.blockFormat().leftMargin(), 0.5);
            // A wrapped line starts at the left margin too.
            const QTextLine second = block.layout()->lineAt(1);
            if (second.isValid()) {
                EXPECT_NEAR(second.x(), text.x, 0.5);
            }
        }
    }
    // Guards against a test that passes because it met no bullets: each of the three files has at
    // least two.
    EXPECT_GE(bullets, 6);
}

TEST(RtfReader, DrawsTablesAsTables)
{
    // Two rows in the style of a word processor (the row's cells defined again before \row),
    // columns of 1 and 2 parts, a cell of two paragraphs, then a paragraph after the table.
    const char* row1 = R"(\trowd\trgaph70\cellx1500\cellx4500\pard\intbl A\cell B\cell )"
                       R"(\pard\intbl{\trowd\cellx1500\cellx4500\row})";
    const char* row2 = R"(\trowd\cellx1500\cellx4500\pard\intbl C1\par C2\cell D\cell\row)";
    // The right cell borders 1500 and 4500 make columns of 1500 and 3000 twips, the 1 and 2 parts.
    // \par within C1 and C2 starts a new paragraph in the same cell; only \cell moves on to the
    // next.
    const auto document =
        Read(QByteArray("{\\rtf1 Vorher\\par ") + row1 + row2 + "\\pard Danach\\par}");
    // Called without flags, find() ignores case and accepts parts of words. It reaches the right
    // cell because "Vorher" has none of the letters a, b, c or d; another word before the table
    // could catch the search first.
    const QTextTable* table = document->find(QStringLiteral("A")).currentTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(table->columns(), 2);
    EXPECT_EQ(table->cellAt(document->find(QStringLiteral("C2")).position()).row(), 1);
    EXPECT_EQ(table->cellAt(document->find(QStringLiteral("C2")).position()).column(), 0);
    // \pard without \intbl ends the table, so this paragraph has to lie outside it.
    EXPECT_EQ(document->find(QStringLiteral("Danach")).currentTable(), nullptr);

    // As drawn: cells of a row side by side, the second column at a third of the width, rows
    // and the text after the table one below the other.
    const auto top = [&](const char* word) {
        const QTextBlock block = document->find(QString::fromUtf8(word)).block();
        return document->documentLayout()->blockBoundingRect(block).top();
    };
    // These two calls come before the first use of top(), since PlaceOf sets the width of 229 for
    // which the positions below are measured.
    const Place a = PlaceOf(*document, "A");
    const Place b = PlaceOf(*document, "B");
    EXPECT_DOUBLE_EQ(top("A"), top("B"));
    EXPECT_NEAR(b.x - a.x, 229 / 3.0, 6);
    EXPECT_GT(top("C1"), top("A"));
    EXPECT_GT(top("C2"), top("C1"));
    EXPECT_DOUBLE_EQ(top("D"), top("C1"));
    EXPECT_GT(top("Danach"), top("C2"));
    EXPECT_LT(top("Vorher"), top("A"));
}

TEST(RtfReader, DrawsPngAndJpegPictures)
{
    QImage red(20, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    // Encodes the red image afresh for each format, so no picture files are needed and the bytes
    // are known to be valid for that kind.
    const auto encoded = [&](const char* kind) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        red.save(&buffer, kind);
        return bytes;
    };
    const QByteArray png = encoded("PNG");
    const QByteArray jpeg = encoded("JPEG");
    struct Case
    {
        const char* name;
        QByteArray rtf;
        // Goal sizes are twips, 15 to the pixel: \picwgoal600 gives 40. With percentages, 300 / 15
        // × 200 % = 40 and 150 / 15 × 50 % = 5. The widest picture is 600 × 300 and shrinks to 229
        // × 114.5, so its height follows its width and rounds to 115.
        QSize size; // as drawn; empty: no picture
    } const cases[] = {
        {"PNG in hexadecimal at its own size",
         "{\\rtf1 a{\\pict\\pngblip\\picw20\\pich10 " + png.toHex() + "}b}",
         {20, 10}},
        {"JPEG at the size the file asks for",
         "{\\rtf1 a{\\pict\\jpegblip\\picwgoal600\\pichgoal300\n" + jpeg.toHex() + "}b}",
         {40, 20}},
        {"scaled in percent",
         "{\\rtf1 a{\\pict\\pngblip\\picwgoal300\\pichgoal150\\picscalex200\\picscaley50 " +
             png.toHex() + "}b}",
         {40, 5}},
        {"\\bin data, in the group newer readers show",
         "{\\rtf1 a{\\*\\shppict{\\pict\\pngblip\\bin" + QByteArray::number(png.size()) + " " +
             png + "}}{\\nonshppict{\\pict\\wmetafile8 0100}}b}",
         {20, 10}},
        {"wider than the box: scaled down to its width",
         "{\\rtf1 a{\\pict\\pngblip\\picwgoal9000\\pichgoal4500 " + png.toHex() + "}b}",
         {229, 115}},
        {"broken data is left out", "{\\rtf1 a{\\pict\\pngblip 89504e470d0a1a0a0000}b}", {}},
        {"other kinds are left out", "{\\rtf1 a{\\pict\\wmetafile8 " + png.toHex() + "}b}", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument document;
        // Without a margin the only paragraph starts at 0, 0. The positions taken from its line
        // below are therefore also pixel positions in the painted image.
        document.setDocumentMargin(0);
        document.setTextWidth(229);
        ASSERT_TRUE(ReadRtf(c.rtf, document));
        const QString text = document.toPlainText();
        // A QSize left at {} is empty, which marks the cases without a picture. For these the text
        // around it has to close up, with no placeholder left behind.
        if (c.size.isEmpty()) {
            EXPECT_EQ(text, QStringLiteral("ab"));
            continue;
        }
        // Qt keeps an inline picture in the text as the single character U+FFFC. Here it has
        // position 1, so the distance from cursor position 1 to 2 is the width of the picture as
        // drawn.
        ASSERT_EQ(text, QStringLiteral("a\uFFFCb"));
        // Drawn: the picture takes its width in its line, which is as high as it at least, and
        // its colour is there.
        PlaceOf(document, 1); // laid out
        const QTextLine line = document.begin().layout()->lineForTextPosition(1);
        ASSERT_TRUE(line.isValid());
        const qreal left = line.cursorToX(1);
        EXPECT_NEAR(line.cursorToX(2) - left, c.size.width(), 1);
        EXPECT_GE(line.height(), c.size.height());
        // One row more than the height, because the conversion to int cuts off fractions.
        QImage drawn(229, int(document.size().height()) + 1, QImage::Format_RGB32);
        // A new QImage has undefined content. White also makes the check meaningful: its green of
        // 255 fails where no picture was painted.
        drawn.fill(Qt::white);
        QPainter painter(&drawn);
        document.drawContents(&painter);
        painter.end();
        // The picture stands on the baseline, which lies at the line's top plus its ascent. Half
        // the picture's height above that and half its width from its left edge is its middle,
        // away from edges blurred by scaling.
        const QPoint middle(int(left) + c.size.width() / 2,
                            int(line.y() + line.ascent()) - c.size.height() / 2);
        const QColor colour = drawn.pixelColor(middle);
        // Limits instead of the exact colour, since JPEG compression and scaling may shift the
        // values a little.
        EXPECT_GT(colour.red(), 200) << colour.name().toStdString();
        EXPECT_LT(colour.green(), 60) << colour.name().toStdString();
    }
}

TEST(RtfReader, RefusesWhatItCannotRead)
{
    auto document = std::make_unique<QTextDocument>();
    // The text has to survive each refusal: the reader may not clear or change the document before
    // it knows that it can read the input. One document serves all cases, so a change would show
    // in the later ones as well.
    document->setPlainText(QStringLiteral("before"));
    // Exceeds the depth limit with groups that are never closed. The 8 MiB of braces in the next
    // line do the same on a scale where a reader that went down one level per brace without
    // counting would run out of stack.
    const QByteArray tooDeep = "{\\rtf1 " + QByteArray(RtfMaxDepth + 10, '{') + "x";
    const QByteArray hugeDeep = "{\\rtf1 " + QByteArray(8 * 1024 * 1024, '{');
    for (const QByteArray& bytes : {QByteArray("plain text"), QByteArray(" {\\rtf1 x}"),
                                    QByteArray("{\\rt"), QByteArray(), tooDeep, hugeDeep}) {
        SCOPED_TRACE(bytes.left(20).toStdString());
        EXPECT_FALSE(ReadRtf(bytes, *document));
        EXPECT_EQ(document->toPlainText(), QStringLiteral("before"));
    }
    // With the document's own group this makes RtfMaxDepth - 1 open groups, just under the limit.
    // Missing closing braces are no reason to refuse, and now the old text is replaced.
    const QByteArray deepEnough = "{\\rtf1 " + QByteArray(RtfMaxDepth - 2, '{') + "x";
    EXPECT_TRUE(ReadRtf(deepEnough, *document));
    EXPECT_EQ(document->toPlainText(), QStringLiteral("x"));
}

TEST(RtfReader, SurvivesEveryCutOfARealFile)
{
    // A truncated download or a full disk cuts files anywhere.
    for (const char* file :
         {"abiword.rtf", "enscript.rtf", "libreoffice.rtf", "pandoc.rtf", "word-style.rtf"}) {
        const QByteArray bytes = Fixture(file);
        // Starts at 5 because "{\rtf" has five characters; anything shorter lacks the signature
        // and is refused, as the test above shows for "{\rt". The last round reads the whole file.
        for (qsizetype length = 5; length <= bytes.size(); ++length) {
            QTextDocument document;
            // Checks that each cut is accepted and that reading ends, not what the text is. The
            // message names the length, so a failing cut can be repeated.
            ASSERT_TRUE(ReadRtf(bytes.left(length), document)) << file << " cut at " << length;
        }
    }
}

TEST(PlainText, IsReadAsWindows1252Lines)
{
    QTextDocument document;
    // The literal is split after \xdf because the e that follows is a hex digit and would be taken
    // into the escape. \r\n, \r and \n each end one line, and the text stops at the zero byte, so
    // nothing of the last part appears.
    const std::string_view bytes = "Gr\xf6\xdf"
                                   "e \x80\r\nzwei\rdrei\nvier\0f\xfcnf"sv;
    ReadPlainText(QByteArray(bytes.data(), qsizetype(bytes.size())), document);
    EXPECT_EQ(Text(document), "Größe €\nzwei\ndrei\nvier");
}

// Each read replaces what the document held before, so the checks don't add up although they share
// one document.
TEST(RtfReader, StopsAtTheTextLimits)
{
    // A hostile file must not make the box lay out millions of lines.
    QTextDocument document;
    QByteArray manyParagraphs = "{\\rtf1 ";
    for (int i = 0; i < TextMaxParagraphs + 10; ++i)
        manyParagraphs += "x\\par ";
    ASSERT_TRUE(ReadRtf(manyParagraphs, document));
    // The height limit ends so many lines even before the paragraph limit does.
    EXPECT_LT(document.blockCount(), TextMaxParagraphs);
    EXPECT_EQ(document.lastBlock().text(), ShortenedNote);

    // Each paragraph adds one character, its end, to the count.
    ASSERT_TRUE(
        ReadRtf("{\\rtf1 " + QByteArray(TextMaxCharacters + 10, 'x') + "\\par y}", document));
    // Qt counts one separator for each paragraph in characterCount(). Taking off blockCount()
    // leaves the characters of the text, however many paragraphs the long run was split into. The
    // y after it no longer fits and has to be gone.
    EXPECT_EQ(document.characterCount() - document.blockCount(), TextMaxCharacters);

    // So many line ends would make more paragraphs than allowed, and the count has to stop exactly
    // at the limit. Plain text is held to the same limits as RTF.
    ReadPlainText(QByteArray(TextMaxParagraphs + 10, '\n'), document);
    EXPECT_EQ(document.blockCount(), TextMaxParagraphs);
    ReadPlainText(QByteArray(TextMaxCharacters + 10, 'x'), document);
    EXPECT_EQ(document.characterCount() - document.blockCount(), TextMaxCharacters);
}

TEST(RtfReader, KeepsEveryParagraphQuickToLayOut)
{
    // Qt's layout time grows with the square of a paragraph's length and of its format changes.
    // One paragraph of 10,000 one-character runs: all the text, and formats up to the limit.
    QTextDocument document;
    document.documentLayout(); // laid out at every change, as a shown box's document is
    ASSERT_TRUE(ReadRtf(Fixture("many-runs.rtf"), document));
    ASSERT_EQ(document.blockCount(), 1);
    const QTextBlock block = document.begin();
    EXPECT_EQ(block.text(), QStringLiteral("xy").repeated(5000));
    const QList<QTextLayout::FormatRange> formats = block.textFormats();
    // Fatal, since front() and back() below need a list that isn't empty.
    ASSERT_EQ(formats.size(), ParagraphMaxRuns);
    EXPECT_EQ(formats.front().format.intProperty(QTextFormat::FontPixelSize), 27); // 20 pt
    EXPECT_EQ(formats.back().format.intProperty(QTextFormat::FontPixelSize), 13);  // 10 pt
    // The first ParagraphMaxRuns - 1 runs hold one character each. The last one takes in all the
    // rest, whatever formats the file gives them, so the text stays whole while the number of
    // formats is limited.
    EXPECT_EQ(formats.back().length, 10'000 - (ParagraphMaxRuns - 1));

    // A longer paragraph, or line of plain text, goes on in a new one; no text is lost.
    const QByteArray word(2 * ParagraphMaxCharacters + 5, 'x');
    const std::string part(ParagraphMaxCharacters, 'x');
    const std::string split = part + "\n" + part + "\nxxxxx\nEnde";
    ASSERT_TRUE(ReadRtf("{\\rtf1 " + word + "\\par Ende}", document));
    EXPECT_EQ(Text(document), split);
    ReadPlainText(word + "\r\nEnde", document);
    EXPECT_EQ(Text(document), split);
}

TEST(RtfReader, CutsWhatIsTooTallToLayOutWithANote)
{
    // Qt's layout does not finish a document taller than about 2^23 pixels: the box would hang.
    const auto repeated = [](const char* start, const QByteArray& part, int count) {
        return "{\\rtf1\\ansi" + QByteArray(start) + ' ' + part.repeated(count) + '}';
    };
    struct Case
    {
        const char* name;
        QByteArray rtf;
        const char* word; // the text's first word
    } const cases[] = {
        {"4,254 paragraphs with 22 inches of space around each (25 KB)",
         repeated("\\sb31680\\sa31680", "x\\par ", 4254), "x"},
        {"40,000 paragraphs at 200 pt", repeated("\\fs400", "x\\par ", 40'000), "x"},
        {"long paragraphs of words at 200 pt, a line each", repeated("\\fs400", "WW ", 20'000),
         "WW"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument document;
        ASSERT_TRUE(ReadRtf(c.rtf, document));
        document.setTextWidth(229); // the info box's
        // Comes after the width is set, as the width decides where lines wrap and so how tall the
        // text is.
        CutToHeight(document);
        // Asked for its size, Qt lays out the whole document, which finishes only when the
        // document is not too tall.
        ASSERT_LT(document.blockCount(), 25'000);
        // The last paragraph's space after it, 22 inches at most, and the note may lie below.
        EXPECT_LE(document.size().height(), DocumentMaxHeight + 31680 / 15 + 100);
        // The lower bound catches a cut that throws away far more than it has to.
        EXPECT_GT(document.size().height(), DocumentMaxHeight / 2);
        EXPECT_EQ(document.lastBlock().text(), ShortenedNote);
        // The text up to the note is kept, down to the last line that fits.
        EXPECT_TRUE(document.lastBlock().previous().text().startsWith(QLatin1Char(c.word[0])));
        // Large letters are drawn at 72 pt, no larger.
        EXPECT_EQ(FormatOf(document, c.word).intProperty(QTextFormat::FontPixelSize),
                  c.rtf.contains("fs400") ? FontMaxPixelSize : 16);
    }
}
