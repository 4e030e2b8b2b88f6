// Reads rich text (RTF) into an RtfDocument. No windows and no Qt: any bytes are parsed quickly.
#pragma once

#include <optional>
#include <string_view>

#include "rtf_document.h"

// The content of bytes, which must start with "{\rtf"; nothing when they do not or nest groups
// deeper than RtfMaxDepth. Text is Windows-1252 (\'hh and raw bytes) or Unicode (\uN). A file cut
// short is read as far as it goes, and text beyond the text limits below is not read.
std::optional<RtfDocument> ParseRtf(std::string_view bytes);

inline constexpr int RtfMaxDepth = 256;
// Far more than a box can show, and small enough to lay out quickly.
inline constexpr int TextMaxCharacters = 1 << 20;
inline constexpr int TextMaxParagraphs = 1 << 16;
// Qt lays out a paragraph in one piece, in time that grows with the square of its length and of
// its format changes: a longer paragraph goes on in a new one, and beyond the run limit its text
// keeps the last format.
inline constexpr int ParagraphMaxCharacters = 1 << 14;
inline constexpr int ParagraphMaxRuns = 1 << 10;
// Pictures beyond these are not read; the text around them is.
inline constexpr int PictureMaxCount = 64;
inline constexpr int PictureMaxBytes = 1 << 23;
// Cells of a row beyond the last column go into it; paragraphs in tables beyond the table limit
// are read as ordinary paragraphs.
inline constexpr int TableMaxColumns = 64;
inline constexpr int TableMaxCount = 1024;
