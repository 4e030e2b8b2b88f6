// The parser's state between the tokens, shared by the files that read control words and text.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "rtf_lexer.h"
#include "rtf_parser.h"
#include "rtf_symbol_fonts.h"
#include "rtf_words.h"

namespace rtf_parsing {

using CharState = RtfCharFormat;
using SymbolFont = RtfSymbolFont;
using Word = RtfWord;

using ParaState = RtfParagraphFormat;

constexpr char32_t ReplacementCharacter = 0xFFFD;

enum class Destination
{
    Text,
    Skip,
    FontTable,
    ColourTable,
    Picture
};

struct GroupState
{
    Destination destination = Destination::Text;
    CharState chars;
    ParaState para;
    int unicodeSkip = 1; // \ucN: fallback characters after each \uN
};

// Builds the document from the tokens of the bytes: paragraphs of formatted runs, and the font
// table, colour table, pictures and tables they refer to. Each token is read once.
class Parser
{
public:
    explicit Parser(std::string_view bytes) : lexer_(bytes) {}

    // False when groups nest deeper than RtfMaxDepth.
    bool Parse();

    RtfDocument document;

private:
    bool GroupEnd(); // false once the document's group is closed
    void ControlSymbol(char symbol);
    void Escaped(unsigned char byte);
    void PlainText(std::string_view bytes);
    void TextByte(unsigned char byte);
    // The control words, by the destination they act in.
    void ControlWord(const RtfToken& token);
    bool DestinationWord(Word word, int parameter);
    void PictureWord(Word word, int parameter);
    void FontTableWord(Word word, int parameter);
    void ColourTableWord(Word word, int parameter);
    bool ParagraphWord(const RtfWordInfo& found, int parameter);
    void CharacterWord(Word word, bool hasParameter, int parameter);

    void Append(char32_t code);
    std::size_t AppendPlainText(std::string_view bytes);
    void AppendByte(unsigned char byte);
    void AppendUnicode(int parameter);
    void EndParagraph(bool cellEnd = false);
    void EndRow();
    void AppendPicture();
    void PictureByte(unsigned char byte);
    bool StartsRun() const
    {
        return runs_.empty() || runs_.back().picture >= 0 ||
               (formatMayDiffer_ && !(runs_.back().format == state_.chars) &&
                runs_.size() < std::size_t(ParagraphMaxRuns));
    }
    void CommitFont();
    void CommitColour();

    SymbolFont SymbolFontOf(int number) const
    {
        if (symbolFonts_.empty())
            return SymbolFont::None; // the common case, asked for every character
        const auto found = symbolFonts_.find(number < 0 ? document.defaultFont : number);
        return found == symbolFonts_.end() ? SymbolFont::None : found->second;
    }

    RtfLexer lexer_;
    GroupState state_;
    std::vector<GroupState> stack_;
    bool full_ = false; // the text limits are reached; the rest is not read
    // A control word or a group's end came since the last character: its format is compared
    // with the run's only then, not for every character.
    bool formatMayDiffer_ = false;
    std::size_t characters_ = 0;
    std::size_t paragraphCharacters_ = 0;
    char16_t highSurrogate_ = 0;
    std::vector<RtfRun> runs_;
    std::map<int, SymbolFont> symbolFonts_; // the fonts of the table that are symbol fonts

    // The font table entry being read.
    bool fontOpen_ = false;
    int fontNumber_ = 0;
    int fontCharset_ = 0;
    std::u16string fontName_;
    // The picture being read: its data in hexadecimal digits or \bin bytes.
    RtfPicture picture_;
    bool pictureKnown_ = false; // PNG or JPEG
    bool pictureTooLarge_ = false;
    int pictureNibble_ = -1; // the first digit of a byte, while the second is awaited
    int pictureScaleX_ = 100;
    int pictureScaleY_ = 100;
    // The table being read: the current row and cell, and the row's cell edges.
    int table_ = -1;
    int row_ = 0;
    int column_ = 0;
    std::vector<int> rowEdges_;
    // The colour table entry being read.
    bool colourSet_ = false;
    int red_ = 0;
    int green_ = 0;
    int blue_ = 0;
};

} // namespace rtf_parsing
