// Reads rich text (RTF) and plain text into a QTextDocument; Qt has no RTF reader of its own.
#pragma once

#include <QByteArray>

class QTextDocument;

// Replaces the document's content with the rich text in bytes, which must start with "{\rtf".
// Text is Windows-1252 (\'hh and raw bytes) or Unicode (\uN). Returns false and leaves the document
// untouched when bytes are not rich text or nest groups deeper than RtfMaxDepth; a file cut short
// is read as far as it goes, and text beyond the text limits below is not read. Never fails
// otherwise, whatever the bytes.
bool ReadRtf(const QByteArray& bytes, QTextDocument& document);

// Replaces the document's content with bytes read as Windows-1252 plain text; CR LF, lone CR and
// lone LF end a line, and a NUL ends the text; text beyond the text limits below is not read.
void ReadPlainText(const QByteArray& bytes, QTextDocument& document);

inline constexpr int RtfMaxDepth = 256;
// Far more than a box can show, and small enough to lay out quickly.
inline constexpr int TextMaxCharacters = 1 << 20;
inline constexpr int TextMaxParagraphs = 1 << 16;
// Qt lays out a paragraph in one piece, in time that grows with the square of its length and of
// its format changes: a longer paragraph goes on in a new one, and beyond the run limit its text
// keeps the last format.
inline constexpr int ParagraphMaxCharacters = 1 << 14;
inline constexpr int ParagraphMaxRuns = 1 << 10;
