/*
 * Collects what the parser reads into runs, paragraphs, table cells, pictures, fonts and colours.
 * Characters are decoded by AppendByte or AppendUnicode and pass through Append, which filters
 * them and keeps the limits; AppendPlainText is a quicker way for ordinary stretches and must give
 * the same result. They gather in runs_ until EndParagraph moves them into the document with their
 * place in a table. characters_ counts over the whole document and paragraphCharacters_ starts
 * again with each paragraph.
 */
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "measures/cp1252.h"
#include "rtf_parsing.h"

namespace {

bool IsHighSurrogate(char32_t code)
{
    return code >= 0xD800 && code <= 0xDBFF;
}

bool IsLowSurrogate(char32_t code)
{
    return code >= 0xDC00 && code <= 0xDFFF;
}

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

// Text of nothing but spaces gives an empty string, since both ends then meet.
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

} // namespace

namespace rtf_parsing {

void Parser::TextByte(unsigned char byte)
{
    switch (state_.destination) {
    case Destination::Text:
        AppendByte(byte);
        break;
    case Destination::FontTable:
        // The semicolon closes the entry, and later bytes are ignored until the next font number
        // opens another.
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
        // Two digits make a byte: '8' is held as 8, and '9' then gives 8 * 16 + 9 = 137. The held
        // digit is a member because a line end may split the pair over two tokens.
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

// In a symbol font the byte is a position in that font and not a Windows-1252 character. Bytes
// below 0x20 take the ordinary way, where Append keeps the tab and drops the other controls.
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
    // The lexer lets parameters through up to a thousand million either way, so values outside
    // Unicode do arrive here.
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
        // A second high half means the first has no partner. Append clears the old one, so the new
        // one must be stored after this call.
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
        // Must be cleared before Append, which would otherwise take the high half for an unpaired
        // one and put a replacement character first.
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
    // The smaller operand in each subtraction above keeps it from wrapping, as a surrogate pair
    // can carry a counter one past its limit. A single byte is left to Append, which knows what to
    // do at a limit, so the loop needs no check of its own.
    const std::size_t end = std::min(room, bytes.size());
    if (end < 2)
        return 0;
    std::u16string* text = nullptr;
    for (std::size_t at = 0; at < end; ++at) {
        const char32_t code = Cp1252ToUnicode(static_cast<unsigned char>(bytes[at]));
        if ((code < 0x20 && code != U'\t') || (code >= 0x7F && code < 0xA0))
            continue; // control characters show nothing
        // A run is started at the first visible character, so a stretch of control characters
        // leaves no empty run behind. StartsRun has to be true while runs_ is empty, as back() is
        // used right after.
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
    // Dropped control characters count as taken too; otherwise PlainText would offer them again.
    return end;
}

void Parser::Append(char32_t code)
{
    // Any character that arrives while a high half waits shows that its low half is missing. The
    // half is cleared before the nested call, which would otherwise recurse, and a replacement
    // character passed in already stands for it and is not doubled.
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
    // Checked before the units are added, so a pair that starts at 1048575 ends at 1048577.
    if (characters_ >= TextMaxCharacters) {
        full_ = true;
        return;
    }
    if (paragraphCharacters_ >= ParagraphMaxCharacters) {
        EndParagraph(); // the text goes on in a new paragraph
        // The paragraph just ended was the last one allowed, so there is none left for this
        // character to go into.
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
    // UTF-16 needs two units here, the reverse of the joining in AppendUnicode.
    if (code > 0xFFFF) {
        text += char16_t(0xD800 + ((code - 0x10000) >> 10));
        text += char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
        text += char16_t(code);
    }
}

// A picture of exactly PictureMaxBytes is kept. One byte more marks it too large, and
// AppendPicture then drops it whole, as a cut picture would be of no use.
void Parser::PictureByte(unsigned char byte)
{
    if (picture_.data.size() >= std::size_t(PictureMaxBytes))
        pictureTooLarge_ = true;
    else
        picture_.data += char(byte);
}

// Called by GroupEnd once the outer state is back, so the format and the hidden flag are those of
// the text around the picture. A picture inside any destination but text is dropped.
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
    // Scales are percentages: 1440 twips at 50 give 720. A width or height of 0 stays 0 and so
    // still means the picture's own size.
    picture_.width = int(std::min<long long>(31680, picture_.width * 1LL * pictureScaleX_ / 100));
    picture_.height = int(std::min<long long>(31680, picture_.height * 1LL * pictureScaleY_ / 100));
    // The index is the list's size before the push, so the run has to be added first.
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
    // EndParagraph creates the row with its first paragraph, so a row end without any cell adds
    // nothing.
    if (table_ >= 0 && document.tables[std::size_t(table_)].rows.size() > std::size_t(row_)) {
        // Replaces the edges copied when the row was created, because the file may give or repeat
        // them after the cells.
        document.tables[std::size_t(table_)].rows[std::size_t(row_)] = rowEdges_;
        ++row_;
        column_ = 0;
    }
}

// Moves the waiting runs into a new paragraph. cellEnd marks the end of a cell, which puts the
// paragraph in a table even where inTable is not set; a plain paragraph end inside a cell stays in
// the same column.
void Parser::EndParagraph(bool cellEnd)
{
    std::vector<RtfParagraph>& paragraphs = document.paragraphs;
    if (paragraphs.size() + 1 >= std::size_t(TextMaxParagraphs))
        full_ = true; // this one is the last
    if (paragraphs.size() >= std::size_t(TextMaxParagraphs))
        return;
    RtfCellPlace place;
    if (cellEnd || state_.para.inTable) {
        // Opens a table at the first paragraph of one. At the table limit table_ stays -1, and so
        // does the place, which makes the paragraph an ordinary one.
        if (table_ < 0 && document.tables.size() < std::size_t(TableMaxCount)) {
            document.tables.emplace_back();
            table_ = int(document.tables.size()) - 1;
            row_ = column_ = 0;
        }
        if (table_ >= 0) {
            auto& rows = document.tables[std::size_t(table_)].rows;
            if (rows.size() <= std::size_t(row_))
                rows.resize(std::size_t(row_) + 1, rowEdges_);
            // Taken before the column moves on, since the paragraph that ends a cell still belongs
            // to it.
            place = {table_, row_, column_};
            if (cellEnd && column_ + 1 < TableMaxColumns)
                ++column_;
        }
    } else {
        table_ = -1; // a paragraph outside ends the table
    }
    // The paragraph format is copied and stays in force for the next paragraph. The runs are
    // moved, and the clear after it puts runs_ in a known empty state.
    paragraphs.push_back({state_.para, state_.chars, std::move(runs_), place});
    runs_.clear();
    paragraphCharacters_ = 0;
}

// Reached from a semicolon, the next font number or the end of a group; fontOpen_ lets the first
// of them store the entry and makes the others do nothing.
void Parser::CommitFont()
{
    if (!fontOpen_)
        return;
    fontOpen_ = false;
    std::u16string name = Trimmed(fontName_);
    const SymbolFont symbol = SymbolFontFor(name, fontCharset_);
    if (symbol == SymbolFont::None) {
        document.fonts[fontNumber_] = {std::move(name)};
        // A number defined twice takes its last meaning, so it is removed from the other map and
        // never counts as both an ordinary and a symbol font.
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
    // Empty entries are added too, because runs name colours by position: in
    // ";\red255\green0\blue0;" index 0 is automatic and index 1 is red.
    document.colours.push_back(entry);
    colourSet_ = false;
    red_ = green_ = blue_ = 0;
}

} // namespace rtf_parsing
