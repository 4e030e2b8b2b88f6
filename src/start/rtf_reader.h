// Reads rich text (RTF) and plain text into a QTextDocument; Qt has no RTF reader of its own.
#pragma once

#include <QByteArray>

#include "rtf/rtf_parser.h" // the text limits

class QTextDocument;

// Replaces the document's content with the rich text in bytes, which must start with "{\rtf".
// Text is Windows-1252 (\'hh and raw bytes) or Unicode (\uN). Returns false and leaves the document
// untouched when bytes are not rich text or nest groups deeper than RtfMaxDepth; a file cut short
// is read as far as it goes, and text beyond the text limits (rtf_parser.h) is not read. Never
// fails otherwise, whatever the bytes.
bool ReadRtf(const QByteArray& bytes, QTextDocument& document);

// Replaces the document's content with bytes read as Windows-1252 plain text; CR LF, lone CR and
// lone LF end a line, and a NUL ends the text; text beyond the same limits is not read.
void ReadPlainText(const QByteArray& bytes, QTextDocument& document);
