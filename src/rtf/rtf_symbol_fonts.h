// The two symbol fonts that bulleted lists use. The fonts themselves are not on the system, so
// their glyphs are shown as the Unicode characters they look like.
#pragma once

#include <string>

enum class RtfSymbolFont
{
    None,
    Symbol,
    Wingdings
};

// The Unicode character a byte of a symbol font shows.
char32_t SymbolToUnicode(RtfSymbolFont font, unsigned char byte);
// The symbol font a font table entry names (by its name or its symbol character set), if any.
RtfSymbolFont SymbolFontFor(const std::u16string& name, int charset);
