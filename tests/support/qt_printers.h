// How GoogleTest prints the Qt types the widget tests compare: as text, not as bytes.
#pragma once

#include <QtContainerFwd>
#include <iosfwd>

class QByteArray;
class QColor;
class QRect;
class QSize;
class QString;

// Found by GoogleTest through argument-dependent lookup; every test file that compares these
// types includes this header, so one printer serves the whole binary.
void PrintTo(const QString& text, std::ostream* out);
void PrintTo(const QStringList& texts, std::ostream* out);
void PrintTo(const QByteArray& bytes, std::ostream* out);
void PrintTo(const QColor& colour, std::ostream* out);
void PrintTo(const QRect& rect, std::ostream* out);
void PrintTo(const QSize& size, std::ostream* out);
