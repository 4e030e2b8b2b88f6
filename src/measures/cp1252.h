// Windows-1252, the code page of the list files, to and from Unicode code points.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Every byte maps to a code point. The five bytes the code page leaves undefined (81, 8D, 8F,
// 90, 9D) map to the C1 controls of the same value, so every byte survives a round trip.
char32_t Cp1252ToUnicode(unsigned char byte);

// The byte for a code point, or nothing where the code page cannot store it.
std::optional<unsigned char> UnicodeToCp1252(char32_t codePoint);

// Windows-1252 bytes as UTF-8.
std::string Cp1252ToUtf8(std::string_view bytes);
