/*
 * Walks the lexer's tokens once and builds an RtfDocument from them. state_ holds the destination
 * and the formatting in force; a group start saves a copy of it on stack_ and a group end brings
 * it back, so changes to it inside a group end with that group. The destination decides what a
 * word or byte means: text, a font or colour entry, picture data, or nothing. Characters, picture
 * bytes and paragraph ends go on to the Append and End methods, which raise full_ at a text limit,
 * and that ends the loop early with what has been read.
 */
#include "rtf_parser.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "measures/cp1252.h"
#include "rtf_parsing.h"

namespace rtf_parsing {

// False means the groups nest too deeply, and ParseRtf then returns nothing. Reaching a text limit
// or the end of the bytes with groups still open counts as success, so a cut file keeps what was
// read before the cut.
bool Parser::Parse()
{
    RtfToken token;
    bool open = true; // the document's group; anything after its end is not read
    while (open && !full_ && lexer_.Next(token)) {
        switch (token.kind) {
        case RtfToken::Kind::GroupStart:
            if (stack_.size() >= std::size_t(RtfMaxDepth))
                return false;
            // The new group starts as a copy of the state around it, so it inherits format and
            // destination until its own words change them.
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
    // Text after the last paragraph mark still becomes a paragraph; with no runs waiting, no empty
    // one is added at the end.
    if (!runs_.empty())
        EndParagraph();
    return true;
}

// Returns false once the outermost group has closed, which stops Parse. The first brace puts one
// state on stack_, so popping that one leaves it empty.
bool Parser::GroupEnd()
{
    // Commits an entry whose name had no closing semicolon. It must come before the state is
    // restored, because the destination may no longer be the font table afterwards; where the
    // semicolon was there, CommitFont finds no open entry and does nothing.
    if (state_.destination == Destination::FontTable)
        CommitFont();
    if (stack_.empty())
        return false;
    // Remembered before the restore. A group nested inside a picture also ends with this
    // destination, but its outer state is still Picture, so the picture is appended once, when the
    // outer group closes.
    const bool picture = state_.destination == Destination::Picture;
    state_ = std::move(stack_.back());
    if (picture && state_.destination != Destination::Picture)
        AppendPicture(); // after the group's end, in the format around it
    // The restored format may not be that of the last run, so the next character has to check
    // again whether it starts a new one.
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
    // Escaped backslashes and braces go through TextByte and so also work inside font names; the
    // other symbols matter in text alone.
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
    // A backslash before a line end is a paragraph mark. With CR LF the symbol is the CR, and the
    // lexer then drops the LF as an ordinary line end, so one paragraph ends and not two.
    case '\r':
    case '\n':
        if (state_.destination == Destination::Text)
            EndParagraph();
        break;
    default:
        break; // \| \: and unknown symbols show nothing
    }
}

// Takes as long a stretch as AppendPlainText accepts and falls back to one byte through TextByte
// where it returns 0, then tries again. With 16383 characters in the paragraph there is room for
// one more, so that byte goes alone; the next one makes Append start a new paragraph, and long
// stretches resume after it.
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

// The order of the checks matters: ignorable destinations first, then binary data, then the
// skipping of unknown words and skipped groups, and only then the words whose meaning depends on
// the destination.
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
            // The bytes are raw, so they bypass the hexadecimal pairing of TextByte. The loop
            // stops as soon as the picture is found too large.
            for (std::size_t i = 0; i < token.bytes.size() && !pictureTooLarge_; ++i)
                PictureByte(static_cast<unsigned char>(token.bytes[i]));
        }
        return;
    }
    // Groups inside a skipped one copy its Skip state, so no destination word in there can turn
    // reading back on; that happens when GroupEnd restores the state outside.
    if (state_.destination == Destination::Skip || !found)
        return;

    formatMayDiffer_ = true;
    const int parameter = token.parameter;
    if (DestinationWord(found->word, parameter))
        return;
    // One word can mean different things here: Word::Font opens an entry in the font table but
    // selects a font in text.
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
    // The count is kept in state_, so it holds for the current group and those inside it. A
    // negative count becomes 0, which drops no fallback.
    case Word::UnicodeSkip:
        state_.unicodeSkip = std::clamp(parameter, 0, 255);
        return true;
    // Clears all that an earlier picture left behind. A nibble of -1 means that no first
    // hexadecimal digit is waiting, and pictureKnown_ stays false until a word names PNG or JPEG;
    // AppendPicture drops a picture without one.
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

// Sizes and scales are stored apart and multiplied in AppendPicture, so their words may come in
// any order. Sizes are held to 0 to 31680 twips (22 inches) and scales to 1 to 1000 percent.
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
        // A new font number also ends the entry before it, in case that one had no semicolon.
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
        // The fallback is dropped whether or not the character went into the name; otherwise its
        // substitute would be read as part of the name.
        lexer_.StartFallback(state_.unicodeSkip);
    }
}

void Parser::ColourTableWord(Word word, int parameter)
{
    const int component = std::clamp(parameter, 0, 255);
    if (word == Word::Red || word == Word::Green || word == Word::Blue) {
        // Tells a black entry, with all three components given as 0, from an empty one, which
        // CommitColour stores as automatic.
        colourSet_ = true;
        (word == Word::Red ? red_ : word == Word::Green ? green_ : blue_) = component;
    }
}

// The words of the text that end or lay out paragraphs, rows and cells, or stand for a
// character; false for any other.
bool Parser::ParagraphWord(const RtfWordInfo& found, int parameter)
{
    // Bounds each length to 22 inches either way, so that extreme values in a file cannot reach
    // the layout.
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
    // rowEdges_ is not part of state_, so edges outlive groups and serve the following rows too
    // until this word clears them.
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
        // The lexer starts dropping with its next token, so the count must be set right here,
        // before another token is read.
        AppendUnicode(parameter);
        lexer_.StartFallback(state_.unicodeSkip);
        return true;
    // Also clears inTable and the tab stops, so a paragraph after a table has to pass here, or
    // leave the group that set inTable, to count as outside it.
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
    // A bare word switches on, as does any parameter but 0: \b and \b1 give bold, \b0 ends it.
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
        // Half-points, so the range is 1 to 200 points; a size of 0 or less leaves the current one
        // in force.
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

} // namespace rtf_parsing

// The required opening also guarantees that the first token is a group start, so stack_ is filled
// before any text arrives.
std::optional<RtfDocument> ParseRtf(std::string_view bytes)
{
    if (!bytes.starts_with("{\\rtf"))
        return std::nullopt;
    rtf_parsing::Parser parser(bytes);
    if (!parser.Parse())
        return std::nullopt;
    // A member of a local object is not moved by a plain return, so the move is spelled out to
    // spare a copy of all text and pictures.
    return std::move(parser.document);
}
