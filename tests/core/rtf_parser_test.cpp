// The RTF parser alone: the document model it hands to the builder, without Qt.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "rtf/rtf_parser.h"

namespace {

// The paragraphs' text as UTF-16, one line per paragraph.
std::u16string Text(const RtfDocument& document)
{
    std::u16string text;
    for (const RtfParagraph& paragraph : document.paragraphs) {
        // Compares addresses, not contents, so two empty paragraphs still get their line break.
        // This needs the loop to bind by reference: a copy would never be the first element.
        if (&paragraph != &document.paragraphs.front())
            text += u'\n';
        for (const RtfRun& run : paragraph.runs)
            text += run.text;
    }
    return text;
}

// A refusal is recorded as a non-fatal failure and an empty document comes back, so a caller that
// indexes paragraphs needs its own check first, or an at() that throws.
RtfDocument Parse(std::string_view rtf)
{
    std::optional<RtfDocument> document = ParseRtf(rtf);
    EXPECT_TRUE(document) << rtf;
    return document ? std::move(*document) : RtfDocument{};
}

} // namespace

TEST(RtfParser, RefusesWhatIsNotRichText)
{
    // The missing closing braces are not the point: StopsAtTheTextLimits parses a document that
    // never closes its group. It is the depth, ten groups past RtfMaxDepth, that has to be
    // refused.
    const std::string tooDeep = "{\\rtf1 " + std::string(RtfMaxDepth + 10, '{') + "x";
    for (const std::string& bytes : {std::string("plain text"), std::string(" {\\rtf1 x}"),
                                     std::string("{\\rt"), std::string(), tooDeep}) {
        SCOPED_TRACE(bytes.substr(0, 20));
        EXPECT_FALSE(ParseRtf(bytes));
    }
}

TEST(RtfParser, ReadsTextAndRunsWithoutAnyWindowLibrary)
{
    // In the first row b and c are both bold and become one run between the plain a and d: three
    // runs. In the surrogate row -10179 + 65536 is 0xD83D and -8704 + 65536 is 0xDE00, the UTF-16
    // pair for U+1F600.
    struct Case
    {
        const char* name;
        std::string_view rtf;
        std::u16string text;
        std::size_t runs; // in the first paragraph
    } const cases[] = {
        {"runs change only where the format does", R"({\rtf1 a{\b b}{\b c}\b0 d})", u"abcd", 3},
        {"a group that changes nothing adds no run", R"({\rtf1 a{b}c})", u"abc", 1},
        {"Windows-1252 and \\u", "{\\rtf1 \\'80\x80\\u8364?}", u"€€€", 1},
        {"a character beyond 16 bits is a surrogate pair", R"({\rtf1 \u-10179?\u-8704?})",
         u"\U0001F600", 1},
        {"symbol font bytes are the characters they look like",
         R"({\rtf1{\fonttbl{\f1\fcharset2 Symbol;}{\f2 Wingdings;}}{\f1 \'b7}{\f2 \'d8}})",
         u"\u2022\u27A2", 2},
        {"paragraph ends and line breaks", R"({\rtf1 a\par b\line c})", u"a\nb\u2028c", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RtfDocument document = Parse(c.rtf);
        EXPECT_EQ(Text(document), c.text);
        // Without this stop, front() on an empty vector would be undefined behaviour.
        ASSERT_FALSE(document.paragraphs.empty());
        EXPECT_EQ(document.paragraphs.front().runs.size(), c.runs);
    }
}

TEST(RtfParser, KeepsParagraphFormatsInTwips)
{
    // A twip is 1/1440 inch, so the cut at 22 inches makes 31680 of the 99999 that \li asks for.
    // The closing \par ends c and opens no fourth paragraph.
    const RtfDocument document =
        Parse(R"({\rtf1\pard\qc\li720\ri360\fi-360\sb120\sa240\tx1440\tx2880 a\par)"
              R"(\li99999 b\par\pard\qj c\par})");
    ASSERT_EQ(document.paragraphs.size(), 3u);
    const RtfParagraphFormat& first = document.paragraphs[0].format;
    EXPECT_EQ(first.alignment, RtfAlignment::Centre);
    EXPECT_EQ(first.left, 720);
    EXPECT_EQ(first.right, 360);
    EXPECT_EQ(first.firstLine, -360);
    EXPECT_EQ(first.before, 120);
    EXPECT_EQ(first.after, 240);
    EXPECT_EQ(first.tabs, (std::vector<int>{1440, 2880}));
    // Lengths are cut at 22 inches; \pard resets everything.
    EXPECT_EQ(document.paragraphs[1].format.left, 31680);
    EXPECT_EQ(document.paragraphs[2].format.alignment, RtfAlignment::Justify);
    EXPECT_EQ(document.paragraphs[2].format.left, 0);
    EXPECT_TRUE(document.paragraphs[2].format.tabs.empty());
}

TEST(RtfParser, ListsFontsAndColoursForTheRuns)
{
    const RtfDocument document =
        Parse(R"({\rtf1\deff1{\fonttbl{\f0\fcharset2 Symbol;}{\f1 Arial ;}{\f2 Gr\u252?n;}})"
              R"({\colortbl;\red255\green0\blue0;;\red0\green0\blue128;}\cf3\fs31 x})");
    // -1 must lead to the \deff1 entry, whose name loses its trailing space.
    ASSERT_NE(document.FontFor(-1), nullptr);
    EXPECT_EQ(document.FontFor(-1)->name, u"Arial");
    ASSERT_NE(document.FontFor(2), nullptr);
    EXPECT_EQ(document.FontFor(2)->name, u"Grün");
    EXPECT_EQ(document.FontFor(0), nullptr); // its text is turned into Unicode instead
    // The colour table starts with an empty entry 0, then come red, an empty 2 and the dark blue
    // 3. Empty entries and an index past the end both give null.
    EXPECT_EQ(document.ColourAt(0), nullptr);
    EXPECT_EQ(document.ColourAt(2), nullptr);
    ASSERT_NE(document.ColourAt(3), nullptr);
    EXPECT_EQ(document.ColourAt(3)->blue, 128);
    EXPECT_EQ(document.ColourAt(4), nullptr);
    const RtfCharFormat& format = document.paragraphs.at(0).runs.at(0).format;
    EXPECT_EQ(format.colour, 3);
    EXPECT_EQ(format.halfPoints, 31);
}

TEST(RtfParser, StopsAtTheTextLimits)
{
    std::string many = "{\\rtf1 ";
    // Text past the limit is dropped and the document still parses; ten extra paragraphs are
    // enough to show the cut.
    for (int i = 0; i < TextMaxParagraphs + 10; ++i)
        many += "x\\par ";
    EXPECT_EQ(Parse(many).paragraphs.size(), std::size_t(TextMaxParagraphs));

    const RtfDocument longText = Parse("{\\rtf1 " + std::string(TextMaxCharacters + 10, 'x') + "}");
    std::size_t characters = 0;
    for (const RtfParagraph& paragraph : longText.paragraphs) {
        // The text holds no \par, so the parser itself has to break it into paragraphs; adding up
        // their lengths shows that nothing is lost before the total limit.
        EXPECT_LE(paragraph.runs.at(0).text.size(), std::size_t(ParagraphMaxCharacters));
        characters += paragraph.runs.at(0).text.size();
    }
    EXPECT_EQ(characters, std::size_t(TextMaxCharacters));
}

TEST(RtfParser, PlacesTableParagraphsInRowsAndColumns)
{
    const RtfDocument document =
        Parse(R"({\rtf1 x\par\trowd\cellx1000\cellx3000\pard\intbl a\cell b\par c\cell\row)"
              R"(\trowd\cellx2000\pard\intbl d\cell\row\pard y\par\intbl z\cell\row})");
    struct Expected
    {
        std::u16string text;
        // -1 as the table means outside any table. b and c share a cell because \par inside a cell
        // starts a paragraph without moving to the next column; y stands between the rows, so z
        // opens table 1.
        RtfCellPlace cell;
    } const expected[] = {
        {u"x", {-1, 0, 0}}, {u"a", {0, 0, 0}},  {u"b", {0, 0, 1}}, {u"c", {0, 0, 1}},
        {u"d", {0, 1, 0}},  {u"y", {-1, 0, 0}}, {u"z", {1, 0, 0}},
    };
    ASSERT_EQ(document.paragraphs.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const RtfParagraph& paragraph = document.paragraphs[i];
        EXPECT_EQ(paragraph.runs.at(0).text, expected[i].text);
        EXPECT_EQ(paragraph.cell.table, expected[i].cell.table);
        EXPECT_EQ(paragraph.cell.row, expected[i].cell.row);
        EXPECT_EQ(paragraph.cell.column, expected[i].cell.column);
    }
    ASSERT_EQ(document.tables.size(), 2u);
    EXPECT_EQ(document.tables[0].rows, (std::vector<std::vector<int>>{{1000, 3000}, {2000}}));
}

TEST(RtfParser, KeepsPngAndJpegPicturesAsTheFileHoldsThem)
{
    const RtfDocument document =
        Parse("{\\rtf1 a{\\pict\\pngblip\\picwgoal600\\pichgoal300\\picscalex50 89 50\r\n4e47}"
              "{\\pict\\jpegblip\\bin3 \xff\xd8}}{\\pict\\wmetafile8 0100}{\\pict\\pngblip}b}");
    // Four pictures go in and two are kept: the metafile and the PNG without data leave nothing
    // behind. The first one's width is 600 scaled by 50 %, so 300.
    ASSERT_EQ(document.pictures.size(), 2u);
    EXPECT_EQ(document.pictures[0].kind, RtfPicture::Kind::Png);
    EXPECT_EQ(document.pictures[0].data, "\x89PNG");
    EXPECT_EQ(document.pictures[0].width, 300);
    EXPECT_EQ(document.pictures[0].height, 300);
    EXPECT_EQ(document.pictures[1].kind, RtfPicture::Kind::Jpeg);
    // \bin3 takes three raw bytes, so the first closing brace is picture data and only the second
    // ends the group.
    EXPECT_EQ(document.pictures[1].data, "\xff\xd8}");
    EXPECT_EQ(Text(document), u"a\uFFFC\uFFFCb");
    const std::vector<RtfRun>& runs = document.paragraphs.at(0).runs;
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[1].picture, 0);
    EXPECT_EQ(runs[2].picture, 1);
    EXPECT_EQ(runs[3].picture, -1);
}
