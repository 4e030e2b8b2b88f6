#include "rtf_lexer.h"

#include <algorithm>
#include <utility>

namespace {

// The bytes that end a stretch of plain text: groups, control words and line ends.
constexpr bool IsSpecialByte(char c)
{
    return c == '{' || c == '}' || c == '\\' || c == '\r' || c == '\n';
}

constexpr bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

constexpr int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

bool RtfLexer::SkipsFallback()
{
    if (fallbackLeft_ <= 0)
        return false;
    --fallbackLeft_;
    return true;
}

bool RtfLexer::Next(RtfToken& token)
{
    while (pos_ < data_.size()) {
        token = RtfToken{};
        const char c = data_[pos_];
        if (c == '{' || c == '}') {
            ++pos_;
            ignorable_ = false;
            fallbackLeft_ = 0;
            token.kind = c == '{' ? RtfToken::Kind::GroupStart : RtfToken::Kind::GroupEnd;
            return true;
        }
        if (c == '\r' || c == '\n') {
            ++pos_;
            continue;
        }
        if (c != '\\') {
            if (SkipsFallback()) {
                ++pos_; // a plain byte is one character
                continue;
            }
            const std::size_t start = pos_;
            while (pos_ < data_.size() && !IsSpecialByte(data_[pos_]))
                ++pos_;
            token.kind = RtfToken::Kind::Text;
            token.bytes = data_.substr(start, pos_ - start);
            return true;
        }
        ++pos_; // the backslash
        if (pos_ >= data_.size())
            return false;
        if (IsLetter(data_[pos_])) {
            ReadWord(token);
            // \*\word is no character of a fallback.
            if (token.ignorable || !SkipsFallback())
                return true;
            continue;
        }
        const char symbol = data_[pos_++];
        if (symbol == '\'') {
            if (ReadEscape(token) && !SkipsFallback())
                return true;
            continue;
        }
        if (symbol == '*') {
            ignorable_ = true;
            continue;
        }
        if (SkipsFallback())
            continue;
        token.kind = RtfToken::Kind::Symbol;
        token.symbol = symbol;
        return true;
    }
    return false;
}

void RtfLexer::ReadWord(RtfToken& token)
{
    // A name longer than any real one is cut; the rest of its letters are still consumed.
    const std::size_t start = pos_;
    while (pos_ < data_.size() && IsLetter(data_[pos_]))
        ++pos_;
    token.kind = RtfToken::Kind::Word;
    token.name = data_.substr(start, std::min<std::size_t>(pos_ - start, 32));
    bool negative = false;
    long long value = 0;
    if (pos_ + 1 < data_.size() && data_[pos_] == '-' && IsDigit(data_[pos_ + 1])) {
        negative = true;
        ++pos_;
    }
    while (pos_ < data_.size() && IsDigit(data_[pos_])) {
        token.hasParameter = true;
        value = std::min(value * 10 + (data_[pos_] - '0'), 1'000'000'000LL);
        ++pos_;
    }
    if (pos_ < data_.size() && data_[pos_] == ' ')
        ++pos_; // the delimiting space belongs to the word
    token.parameter = int(negative ? -value : value);
    token.ignorable = std::exchange(ignorable_, false);
    if (token.name == "bin" && token.parameter > 0) {
        // Raw bytes follow, as many as the parameter says; none of them is a token.
        const std::size_t count =
            std::min<std::size_t>(std::size_t(token.parameter), data_.size() - pos_);
        token.bytes = data_.substr(pos_, count);
        pos_ += count;
    }
}

bool RtfLexer::ReadEscape(RtfToken& token)
{
    int value = 0;
    for (int digit = 0; digit < 2; ++digit) {
        const int d = pos_ < data_.size() ? HexDigit(data_[pos_]) : -1;
        if (d < 0)
            return false; // an incomplete escape is dropped
        value = value * 16 + d;
        ++pos_;
    }
    token.kind = RtfToken::Kind::Escaped;
    token.byte = static_cast<unsigned char>(value);
    return true;
}
