// A rich-text file's content as plain data: paragraphs of formatted runs, the font and colour
// tables the runs refer to, pictures and tables. Filled by ParseRtf, turned into a QTextDocument
// by BuildRtfDocument.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Character formatting of a run.
struct RtfCharFormat
{
    int font = -1;       // font table number; -1 is the default font (\deff)
    int halfPoints = 24; // 12 pt, the default size of rich text
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    int colour = 0; // colour table index
    int highlight = 0;
    int vertical = 0; // 1 superscript, -1 subscript
    bool operator==(const RtfCharFormat&) const = default;
};

enum class RtfAlignment
{
    Left,
    Centre,
    Right,
    Justify
};

// Paragraph formatting; lengths in twips (1/1440 inch), as the file gives them.
struct RtfParagraphFormat
{
    RtfAlignment alignment = RtfAlignment::Left;
    int left = 0;
    int right = 0;
    int firstLine = 0; // negative: a hanging indent
    int before = 0;
    int after = 0;
    std::vector<int> tabs; // from the left edge of the page's text, in the order given
    bool inTable = false;  // \intbl: the paragraph lies in a table cell
};

// Text of one format. Tabs are U+0009, line breaks U+2028; there are no other controls. A
// picture is a run of its own whose text is U+FFFC.
struct RtfRun
{
    std::u16string text;
    RtfCharFormat format;
    int picture = -1; // index in RtfDocument::pictures
};

// Where a paragraph lies in a table: a paragraph outside tables has table -1.
struct RtfCellPlace
{
    int table = -1; // index in RtfDocument::tables
    int row = 0;
    int column = 0;
};

struct RtfParagraph
{
    RtfParagraphFormat format;
    RtfCharFormat markFormat; // the paragraph mark's format, which sizes an empty line
    std::vector<RtfRun> runs;
    RtfCellPlace cell;
};

// A PNG or JPEG picture as the file holds it; other kinds are not read.
struct RtfPicture
{
    enum class Kind
    {
        Png,
        Jpeg
    };
    Kind kind = Kind::Png;
    std::string data;
    // The size to draw it at, in twips; 0 where the file does not say, and the picture's own
    // size serves.
    int width = 0;
    int height = 0;
};

// A table's rows; each row lists the right edges of its cells, in twips from the paragraphs'
// zero (\cellx). Its paragraphs are those whose RtfCellPlace names it, in order.
struct RtfTable
{
    std::vector<std::vector<int>> rows;
};

// A font of the font table. Symbol fonts are not listed: their text is already turned into the
// Unicode characters it looks like.
struct RtfFont
{
    std::u16string name;
};

struct RtfColour
{
    bool automatic = true; // the text colour of the box
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

struct RtfDocument
{
    std::vector<RtfParagraph> paragraphs;
    std::map<int, RtfFont> fonts;
    int defaultFont = 0;
    std::vector<RtfColour> colours;
    std::vector<RtfPicture> pictures;
    std::vector<RtfTable> tables;

    // The font a run's format names, or nullptr.
    const RtfFont* FontFor(int number) const
    {
        const auto found = fonts.find(number < 0 ? defaultFont : number);
        return found == fonts.end() ? nullptr : &found->second;
    }
    // The colour at a colour table index, or nullptr for the box's own colour.
    const RtfColour* ColourAt(int index) const
    {
        if (index < 0 || std::size_t(index) >= colours.size() ||
            colours[std::size_t(index)].automatic)
            return nullptr;
        return &colours[std::size_t(index)];
    }
};
