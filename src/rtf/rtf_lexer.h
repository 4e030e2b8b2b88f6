// The tokens of rich text (RTF): groups, control words and symbols, escaped and plain bytes.
// Knows nothing of what they mean, except where that decides what is a token: the data of \binN
// and the characters a \uN fallback stands for.
#pragma once

#include <cstddef>
#include <string_view>

struct RtfToken
{
    enum class Kind
    {
        GroupStart,
        GroupEnd,
        Word,    // \name or \nameN; the data of \binN in bytes
        Symbol,  // \ and one character that is no letter, except ' and *
        Escaped, // \'hh: one byte in hexadecimal
        Text     // plain bytes, none of them a brace, a backslash or a line end
    };

    Kind kind = Kind::Text;
    std::string_view name; // Word: a name longer than any real one is cut
    bool hasParameter = false;
    int parameter = 0;
    bool ignorable = false; // Word: \* came before it in its group
    char symbol = 0;        // Symbol
    unsigned char byte = 0; // Escaped
    std::string_view bytes; // Text; Word: the data of \binN
};

// Reads the bytes into tokens, in one pass; every step moves on by at least one byte, so any input
// ends in time linear in its size.
class RtfLexer
{
public:
    explicit RtfLexer(std::string_view bytes) : data_(bytes) {}

    // The next token; false at the end of the bytes. Line ends between tokens show nothing and are
    // dropped, as are incomplete \' escapes and the characters of a fallback.
    bool Next(RtfToken& token);

    // After \uN: the next count characters (a plain or escaped byte, a control word or symbol, the
    // data of \bin) stand for it in readers without Unicode and are dropped, up to the group's end.
    void StartFallback(int count) { fallbackLeft_ = count; }

private:
    void ReadWord(RtfToken& token);
    bool ReadEscape(RtfToken& token);
    bool SkipsFallback();

    std::string_view data_;
    std::size_t pos_ = 0;
    bool ignorable_ = false; // \* seen: an unknown destination follows
    int fallbackLeft_ = 0;   // characters still to drop after \uN
};
