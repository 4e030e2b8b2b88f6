#include "rtf_symbol_fonts.h"

#include <span>
#include <string_view>

namespace {

using SymbolFont = RtfSymbolFont;

// Bullets and arrows of the two symbol fonts.
struct SymbolGlyph
{
    unsigned char byte;
    char32_t code;
};

// clang-format off
constexpr SymbolGlyph SymbolGlyphs[] = {
    {0x2D, U'\u2212'}, {0xA3, U'\u2264'}, {0xA5, U'\u221E'}, {0xAC, U'\u2190'}, {0xAD, U'\u2191'},
    {0xAE, U'\u2192'}, {0xAF, U'\u2193'}, {0xB0, U'\u00B0'}, {0xB1, U'\u00B1'}, {0xB3, U'\u2265'},
    {0xB4, U'\u00D7'}, {0xB7, U'\u2022'}, {0xB8, U'\u00F7'}, {0xB9, U'\u2260'}, {0xBB, U'\u2248'},
    {0xDB, U'\u21D4'}, {0xDE, U'\u21D2'},
};
constexpr SymbolGlyph WingdingsGlyphs[] = {
    {0x6C, U'\u25CF'}, {0x6E, U'\u25A0'}, {0x71, U'\u2751'}, {0x75, U'\u25C6'}, {0x76, U'\u2756'},
    {0xA7, U'\u25AA'}, {0xD8, U'\u27A2'}, {0xE8, U'\u2794'}, {0xFC, U'\u2713'},
};
// clang-format on

bool StartsWithIgnoringCase(const std::u16string& text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    const auto lower = [](char16_t c) {
        return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
    };
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (lower(text[i]) != lower(char16_t(prefix[i])))
            return false;
    return true;
}

} // namespace

// Symbol keeps ASCII where it is plain text (digits, brackets); anything else unknown becomes
// a bullet, the likeliest use of a symbol font in a text.
char32_t SymbolToUnicode(SymbolFont font, unsigned char byte)
{
    const bool symbol = font == SymbolFont::Symbol;
    for (const SymbolGlyph& glyph : symbol ? std::span<const SymbolGlyph>(SymbolGlyphs)
                                           : std::span<const SymbolGlyph>(WingdingsGlyphs))
        if (glyph.byte == byte)
            return glyph.code;
    return symbol && byte < 0x80 ? char32_t(byte) : U'\u2022';
}

SymbolFont SymbolFontFor(const std::u16string& name, int charset)
{
    if (StartsWithIgnoringCase(name, "Wingdings"))
        return SymbolFont::Wingdings;
    if (charset == 2 || StartsWithIgnoringCase(name, "Symbol"))
        return SymbolFont::Symbol;
    return SymbolFont::None;
}
