// Turns a parsed rich-text document into a QTextDocument for the info box.
#pragma once

#include <QString>

#include "rtf/rtf_document.h"

class QTextDocument;

// Replaces the document's content with source's paragraphs, tables and pictures; a picture is no
// wider than the document's text where the document has a width. Fonts larger than
// FontMaxPixelSize are drawn at that size. Paragraphs that would surely lie below DocumentMaxHeight
// are left out, and ShortenedNote ends the document instead; CutToHeight finds the exact place once
// the document has its width.
void BuildRtfDocument(const RtfDocument& source, QTextDocument& document);

// Lays the document out at its text width as far as DocumentMaxHeight and, where its content goes
// on below, removes the rest and ends it with ShortenedNote. Qt's text layout does not finish a
// document taller than about 2^23 pixels, so a box lays out nothing taller. Returns whether
// anything was removed.
bool CutToHeight(QTextDocument& document);

// 72 points, the largest size word processors offer in their lists: larger letters do not fit
// the box.
inline constexpr int FontMaxPixelSize = 96;
// About 16,000 lines, hundreds of times what the box shows, and small enough to lay out well
// within a second (Qt's layout stops finishing at about 2^23 pixels).
inline constexpr qreal DocumentMaxHeight = 1 << 18;
// A box 233 pixels wide shows a few cells of a row and a few rows at once: tables beyond this
// many cells in all end the text with ShortenedNote, since Qt lays out a table's cells in time
// that grows faster than their number.
inline constexpr int TableMaxCells = 1024;
// Font families and distinct character formats a document uses: Qt looks up a font for each,
// in time that grows with the square of their number. Runs beyond the family limit keep the
// box's font, and beyond the format limit the format of the run before.
inline constexpr int FontMaxFamilies = 32;
inline constexpr int FormatMaxCount = 256;
// The last line of a document that was cut.
inline const QString ShortenedNote =
    QStringLiteral("[Der Text ist zu lang für das Infofeld und wurde hier gekürzt.]");
