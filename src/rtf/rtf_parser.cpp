#include "rtf_parser.h"

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "measures/cp1252.h"
#include "rtf_lexer.h"
#include "rtf_symbol_fonts.h"
#include "rtf_words.h"

namespace {

using CharState = RtfCharFormat;
using SymbolFont = RtfSymbolFont;
using Word = RtfWord;

using ParaState = RtfParagraphFormat;

constexpr char32_t ReplacementCharacter = 0xFFFD;

bool IsHighSurrogate(char32_t code)
{
    return code >= 0xD800 && code <= 0xDBFF;
}

bool IsLowSurrogate(char32_t code)
{
    return code >= 0xDC00 && code <= 0xDFFF;
}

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

int HexDigit(unsigned char byte)
{
    return byte >= '0' && byte <= '9'   ? byte - '0'
           : byte >= 'a' && byte <= 'f' ? byte - 'a' + 10
           : byte >= 'A' && byte <= 'F' ? byte - 'A' + 10
                                        : -1;
}

bool IsSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r') || c == u'\u0085' || c == u'\u00A0';
}

std::u16string Trimmed(const std::u16string& text)
{
    std::size_t from = 0;
    std::size_t to = text.size();
    while (from < to && IsSpace(text[from]))
        ++from;
    while (to > from && IsSpace(text[to - 1]))
        --to;
    return text.substr(from, to - from);
}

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

bool Parser::Parse()
{
    RtfToken token;
    bool open = true; // the document's group; anything after its end is not read
    while (open && !full_ && lexer_.Next(token)) {
        switch (token.kind) {
        case RtfToken::Kind::GroupStart:
            if (stack_.size() >= std::size_t(RtfMaxDepth))
                return false;
            stack_.push_back(state_);
            break;
        case RtfToken::Kind::GroupEnd:
            open = GroupEnd();
            break;
        case RtfToken::Kind::Word:
            ControlWord(token);
            break;
        case RtfToken::Kind::Symbol:
            ControlSymbol(token.symbol);
            break;
        case RtfToken::Kind::Escaped:
            Escaped(token.byte);
            break;
        case RtfToken::Kind::Text:
            PlainText(token.bytes);
            break;
        }
    }
    if (highSurrogate_ != 0)
        Append(ReplacementCharacter); // a high surrogate without its low half
    if (!runs_.empty())
        EndParagraph();
    return true;
}

bool Parser::GroupEnd()
{
    if (state_.destination == Destination::FontTable)
        CommitFont();
    if (stack_.empty())
        return false;
    const bool picture = state_.destination == Destination::Picture;
    state_ = std::move(stack_.back());
    if (picture && state_.destination != Destination::Picture)
        AppendPicture(); // after the group's end, in the format around it
    formatMayDiffer_ = true;
    stack_.pop_back();
    return !stack_.empty();
}

void Parser::Escaped(unsigned char byte)
{
    if (state_.destination == Destination::Text)
        AppendByte(byte);
    else if (state_.destination == Destination::FontTable)
        TextByte(byte);
    // In a picture, \'hh is no data.
}

void Parser::ControlSymbol(char symbol)
{
    if (state_.destination == Destination::Skip)
        return;
    switch (symbol) {
    case '\\':
    case '{':
    case '}':
        TextByte(static_cast<unsigned char>(symbol));
        break;
    case '~':
        if (state_.destination == Destination::Text)
            Append(U'\u00A0');
        break;
    case '-':
        if (state_.destination == Destination::Text)
            Append(U'\u00AD');
        break;
    case '_':
        if (state_.destination == Destination::Text)
            Append(U'\u2011');
        break;
    case '\r':
    case '\n':
        if (state_.destination == Destination::Text)
            EndParagraph();
        break;
    default:
        break; // \| \: and unknown symbols show nothing
    }
}

void Parser::PlainText(std::string_view bytes)
{
    std::size_t at = 0;
    while (at < bytes.size() && !full_) {
        const std::size_t taken = AppendPlainText(bytes.substr(at));
        if (taken == 0)
            TextByte(static_cast<unsigned char>(bytes[at++]));
        at += taken;
    }
}

void Parser::ControlWord(const RtfToken& token)
{
    const RtfWordInfo* found = FindRtfWord(token.name);
    if (token.ignorable) {
        // \*\word: a destination that readers may ignore; none of them holds visible text. The
        // group of a \*\shppict is read as text around its picture.
        if (!found || found->word != Word::ShapePicture)
            state_.destination = Destination::Skip;
        return;
    }
    if (found && found->word == Word::Binary) {
        // Picture data; anywhere else never text.
        if (state_.destination == Destination::Picture) {
            for (std::size_t i = 0; i < token.bytes.size() && !pictureTooLarge_; ++i)
                PictureByte(static_cast<unsigned char>(token.bytes[i]));
        }
        return;
    }
    if (state_.destination == Destination::Skip || !found)
        return;

    formatMayDiffer_ = true;
    const int parameter = token.parameter;
    if (DestinationWord(found->word, parameter))
        return;
    switch (state_.destination) {
    case Destination::Picture:
        PictureWord(found->word, parameter);
        break;
    case Destination::FontTable:
        FontTableWord(found->word, parameter);
        break;
    case Destination::ColourTable:
        ColourTableWord(found->word, parameter);
        break;
    case Destination::Text:
        if (!ParagraphWord(*found, parameter))
            CharacterWord(found->word, token.hasParameter, parameter);
        break;
    case Destination::Skip:
        break;
    }
}

// The words that start a destination or hold for the whole document, wherever they stand.
bool Parser::DestinationWord(Word word, int parameter)
{
    switch (word) {
    case Word::Skip:
        state_.destination = Destination::Skip;
        return true;
    case Word::FontTable:
        state_.destination = Destination::FontTable;
        fontOpen_ = false;
        return true;
    case Word::ColourTable:
        state_.destination = Destination::ColourTable;
        colourSet_ = false;
        red_ = green_ = blue_ = 0;
        return true;
    case Word::DefaultFont:
        document.defaultFont = parameter;
        return true;
    case Word::UnicodeSkip:
        state_.unicodeSkip = std::clamp(parameter, 0, 255);
        return true;
    case Word::Picture:
        state_.destination = Destination::Picture;
        picture_ = RtfPicture{};
        pictureKnown_ = pictureTooLarge_ = false;
        pictureNibble_ = -1;
        pictureScaleX_ = pictureScaleY_ = 100;
        return true;
    default:
        return false;
    }
}

void Parser::PictureWord(Word word, int parameter)
{
    const int scale = std::clamp(parameter, 1, 1000);
    const int size = std::clamp(parameter, 0, 31680);
    switch (word) {
    case Word::PictureKindPng:
    case Word::PictureKindJpeg:
        pictureKnown_ = true;
        picture_.kind =
            word == Word::PictureKindPng ? RtfPicture::Kind::Png : RtfPicture::Kind::Jpeg;
        break;
    case Word::PictureWidth:
        picture_.width = size;
        break;
    case Word::PictureHeight:
        picture_.height = size;
        break;
    case Word::PictureScaleX:
        pictureScaleX_ = scale;
        break;
    case Word::PictureScaleY:
        pictureScaleY_ = scale;
        break;
    default:
        break;
    }
}

void Parser::FontTableWord(Word word, int parameter)
{
    if (word == Word::Font) {
        CommitFont();
        fontOpen_ = true;
        fontNumber_ = parameter;
        fontCharset_ = 0;
        fontName_.clear();
    } else if (word == Word::Charset) {
        fontCharset_ = parameter;
    } else if (word == Word::Unicode) {
        if (fontOpen_ && parameter > 0 && fontName_.size() < 256)
            fontName_ += char16_t(parameter);
        lexer_.StartFallback(state_.unicodeSkip);
    }
}

void Parser::ColourTableWord(Word word, int parameter)
{
    const int component = std::clamp(parameter, 0, 255);
    if (word == Word::Red || word == Word::Green || word == Word::Blue) {
        colourSet_ = true;
        (word == Word::Red ? red_ : word == Word::Green ? green_ : blue_) = component;
    }
}

// The words of the text that end or lay out paragraphs, rows and cells, or stand for a
// character; false for any other.
bool Parser::ParagraphWord(const RtfWordInfo& found, int parameter)
{
    const auto twips = [&] {
        return std::clamp(parameter, -31680, 31680);
    };
    ParaState& para = state_.para;
    switch (found.word) {
    case Word::ParagraphEnd:
        EndParagraph();
        return true;
    case Word::InTable:
        para.inTable = true;
        return true;
    case Word::RowDefaults:
        rowEdges_.clear();
        return true;
    case Word::CellEdge:
        if (rowEdges_.size() < std::size_t(TableMaxColumns))
            rowEdges_.push_back(twips());
        return true;
    case Word::CellEnd:
        EndParagraph(true);
        return true;
    case Word::RowEnd:
        EndRow();
        return true;
    case Word::LineBreak:
        Append(U'\u2028');
        return true;
    case Word::Tab:
        Append(U'\t');
        return true;
    case Word::Character:
        Append(found.character);
        return true;
    case Word::Unicode:
        AppendUnicode(parameter);
        lexer_.StartFallback(state_.unicodeSkip);
        return true;
    case Word::ParagraphDefault:
        para = ParaState{};
        return true;
    case Word::AlignLeft:
    case Word::AlignCentre:
    case Word::AlignRight:
    case Word::AlignJustify:
        para.alignment = found.word == Word::AlignLeft     ? RtfAlignment::Left
                         : found.word == Word::AlignCentre ? RtfAlignment::Centre
                         : found.word == Word::AlignRight  ? RtfAlignment::Right
                                                           : RtfAlignment::Justify;
        return true;
    case Word::LeftIndent:
        para.left = twips();
        return true;
    case Word::RightIndent:
        para.right = twips();
        return true;
    case Word::FirstIndent:
        para.firstLine = twips();
        return true;
    case Word::SpaceBefore:
        para.before = twips();
        return true;
    case Word::SpaceAfter:
        para.after = twips();
        return true;
    case Word::TabStop:
        if (para.tabs.size() < 64 && parameter >= 0)
            para.tabs.push_back(twips());
        return true;
    default:
        return false;
    }
}

void Parser::CharacterWord(Word word, bool hasParameter, int parameter)
{
    const bool on = !hasParameter || parameter != 0;
    CharState& chars = state_.chars;
    switch (word) {
    case Word::Bold:
        chars.bold = on;
        break;
    case Word::Italic:
        chars.italic = on;
        break;
    case Word::Underline:
        chars.underline = on;
        break;
    case Word::UnderlineNone:
        chars.underline = false;
        break;
    case Word::Strike:
        chars.strike = on;
        break;
    case Word::Hidden:
        chars.hidden = on;
        break;
    case Word::Plain:
        chars = CharState{};
        break;
    case Word::Font:
        chars.font = parameter;
        break;
    case Word::FontSize:
        if (parameter > 0)
            chars.halfPoints = std::clamp(parameter, 2, 400);
        break;
    case Word::Colour:
        chars.colour = parameter;
        break;
    case Word::Highlight:
        chars.highlight = parameter;
        break;
    case Word::Superscript:
        chars.vertical = 1;
        break;
    case Word::Subscript:
        chars.vertical = -1;
        break;
    case Word::NoSuperSub:
        chars.vertical = 0;
        break;
    default:
        break;
    }
}

void Parser::TextByte(unsigned char byte)
{
    switch (state_.destination) {
    case Destination::Text:
        AppendByte(byte);
        break;
    case Destination::FontTable:
        if (byte == ';')
            CommitFont();
        else if (fontOpen_ && fontName_.size() < 256)
            fontName_ += char16_t(Cp1252ToUnicode(byte));
        break;
    case Destination::ColourTable:
        if (byte == ';')
            CommitColour();
        break;
    case Destination::Picture:
        if (const int digit = HexDigit(byte); digit < 0) {
            break; // spaces and line ends between the digits
        } else if (pictureNibble_ < 0) {
            pictureNibble_ = digit;
        } else {
            PictureByte(static_cast<unsigned char>(pictureNibble_ * 16 + digit));
            pictureNibble_ = -1;
        }
        break;
    case Destination::Skip:
        break;
    }
}

void Parser::AppendByte(unsigned char byte)
{
    const SymbolFont symbol = SymbolFontOf(state_.chars.font);
    if (symbol != SymbolFont::None && byte >= 0x20)
        Append(SymbolToUnicode(symbol, byte));
    else
        Append(Cp1252ToUnicode(byte));
}

void Parser::AppendUnicode(int parameter)
{
    // \uN is a signed 16-bit number: negative values stand for the upper half.
    const long long value = parameter < 0 ? parameter + 65536LL : parameter;
    if (value < 0 || value > 0x10FFFF) {
        Append(ReplacementCharacter);
        return;
    }
    const auto code = char32_t(value);
    const SymbolFont symbol = SymbolFontOf(state_.chars.font);
    if (symbol != SymbolFont::None && code >= 0xF020 && code <= 0xF0FF) {
        Append(SymbolToUnicode(symbol, static_cast<unsigned char>(code - 0xF000)));
        return;
    }
    if (IsHighSurrogate(code)) {
        if (highSurrogate_ != 0)
            Append(ReplacementCharacter);
        highSurrogate_ = char16_t(code);
        return;
    }
    if (IsLowSurrogate(code)) {
        if (highSurrogate_ == 0) {
            Append(ReplacementCharacter);
            return;
        }
        const char32_t pair =
            0x10000 + ((char32_t(highSurrogate_) - 0xD800) << 10) + (code - 0xDC00);
        highSurrogate_ = 0;
        Append(pair);
        return;
    }
    Append(code);
}

// Takes the ordinary bytes at the start of bytes in one step where nothing but their own value
// decides what they show, which is most of a file's text; 0 where they are to be read one by one.
std::size_t Parser::AppendPlainText(std::string_view bytes)
{
    if (state_.destination != Destination::Text || highSurrogate_ != 0 || state_.chars.hidden ||
        SymbolFontOf(state_.chars.font) != SymbolFont::None)
        return 0;
    // As much as the text limits leave room for; the byte that meets a limit is read alone.
    const std::size_t room = std::min(
        std::size_t(TextMaxCharacters) - std::min<std::size_t>(characters_, TextMaxCharacters),
        std::size_t(ParagraphMaxCharacters) -
            std::min<std::size_t>(paragraphCharacters_, ParagraphMaxCharacters));
    const std::size_t end = std::min(room, bytes.size());
    if (end < 2)
        return 0;
    std::u16string* text = nullptr;
    for (std::size_t at = 0; at < end; ++at) {
        const char32_t code = Cp1252ToUnicode(static_cast<unsigned char>(bytes[at]));
        if ((code < 0x20 && code != U'\t') || (code >= 0x7F && code < 0xA0))
            continue; // control characters show nothing
        if (!text) {
            if (StartsRun())
                runs_.push_back({std::u16string(), state_.chars});
            formatMayDiffer_ = false;
            text = &runs_.back().text;
        }
        *text += char16_t(code);
        ++characters_;
        ++paragraphCharacters_;
    }
    return end;
}

void Parser::Append(char32_t code)
{
    if (highSurrogate_ != 0) {
        highSurrogate_ = 0;
        if (code != ReplacementCharacter)
            Append(ReplacementCharacter);
    }
    if (state_.chars.hidden)
        return;
    // Control characters show nothing; a line or paragraph separator inside a run would split
    // the block, so both become line breaks.
    if (code < 0x20 && code != U'\t')
        return;
    if ((code >= 0x7F && code < 0xA0) || code == 0xFFFE || code == 0xFFFF)
        return;
    if (code == U'\u2029')
        code = U'\u2028';
    if (characters_ >= TextMaxCharacters) {
        full_ = true;
        return;
    }
    if (paragraphCharacters_ >= ParagraphMaxCharacters) {
        EndParagraph(); // the text goes on in a new paragraph
        if (full_)
            return;
    }
    const int units = code > 0xFFFF ? 2 : 1;
    characters_ += units;
    paragraphCharacters_ += units;
    // Beyond the run limit the text keeps the paragraph's last format.
    if (StartsRun())
        runs_.push_back({std::u16string(), state_.chars});
    formatMayDiffer_ = false;
    std::u16string& text = runs_.back().text;
    if (code > 0xFFFF) {
        text += char16_t(0xD800 + ((code - 0x10000) >> 10));
        text += char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
        text += char16_t(code);
    }
}

void Parser::PictureByte(unsigned char byte)
{
    if (picture_.data.size() >= std::size_t(PictureMaxBytes))
        pictureTooLarge_ = true;
    else
        picture_.data += char(byte);
}

void Parser::AppendPicture()
{
    if (!pictureKnown_ || pictureTooLarge_ || picture_.data.empty() ||
        document.pictures.size() >= std::size_t(PictureMaxCount) || state_.chars.hidden ||
        state_.destination != Destination::Text)
        return;
    // One character of the text; a run of its own, and room for the text after it.
    if (characters_ >= std::size_t(TextMaxCharacters) ||
        runs_.size() + 2 > std::size_t(ParagraphMaxRuns))
        return;
    if (paragraphCharacters_ >= std::size_t(ParagraphMaxCharacters)) {
        EndParagraph();
        if (full_)
            return;
    }
    picture_.width = int(std::min<long long>(31680, picture_.width * 1LL * pictureScaleX_ / 100));
    picture_.height = int(std::min<long long>(31680, picture_.height * 1LL * pictureScaleY_ / 100));
    runs_.push_back({u"\uFFFC", state_.chars, int(document.pictures.size())});
    document.pictures.push_back(std::move(picture_));
    picture_ = RtfPicture{};
    ++characters_;
    ++paragraphCharacters_;
}

void Parser::EndRow()
{
    if (!runs_.empty())
        EndParagraph(); // text after the last cell stays in it
    if (table_ >= 0 && document.tables[std::size_t(table_)].rows.size() > std::size_t(row_)) {
        document.tables[std::size_t(table_)].rows[std::size_t(row_)] = rowEdges_;
        ++row_;
        column_ = 0;
    }
}

void Parser::EndParagraph(bool cellEnd)
{
    std::vector<RtfParagraph>& paragraphs = document.paragraphs;
    if (paragraphs.size() + 1 >= std::size_t(TextMaxParagraphs))
        full_ = true; // this one is the last
    if (paragraphs.size() >= std::size_t(TextMaxParagraphs))
        return;
    RtfCellPlace place;
    if (cellEnd || state_.para.inTable) {
        if (table_ < 0 && document.tables.size() < std::size_t(TableMaxCount)) {
            document.tables.emplace_back();
            table_ = int(document.tables.size()) - 1;
            row_ = column_ = 0;
        }
        if (table_ >= 0) {
            auto& rows = document.tables[std::size_t(table_)].rows;
            if (rows.size() <= std::size_t(row_))
                rows.resize(std::size_t(row_) + 1, rowEdges_);
            place = {table_, row_, column_};
            if (cellEnd && column_ + 1 < TableMaxColumns)
                ++column_;
        }
    } else {
        table_ = -1; // a paragraph outside ends the table
    }
    paragraphs.push_back({state_.para, state_.chars, std::move(runs_), place});
    runs_.clear();
    paragraphCharacters_ = 0;
}

void Parser::CommitFont()
{
    if (!fontOpen_)
        return;
    fontOpen_ = false;
    std::u16string name = Trimmed(fontName_);
    const SymbolFont symbol = SymbolFontFor(name, fontCharset_);
    if (symbol == SymbolFont::None) {
        document.fonts[fontNumber_] = {std::move(name)};
        symbolFonts_.erase(fontNumber_);
    } else {
        document.fonts.erase(fontNumber_);
        symbolFonts_[fontNumber_] = symbol;
    }
    fontName_.clear();
}

void Parser::CommitColour()
{
    RtfColour entry;
    if (colourSet_)
        entry = {false, std::uint8_t(red_), std::uint8_t(green_), std::uint8_t(blue_)};
    document.colours.push_back(entry);
    colourSet_ = false;
    red_ = green_ = blue_ = 0;
}

} // namespace

std::optional<RtfDocument> ParseRtf(std::string_view bytes)
{
    if (!bytes.starts_with("{\\rtf"))
        return std::nullopt;
    Parser parser(bytes);
    if (!parser.Parse())
        return std::nullopt;
    return std::move(parser.document);
}
