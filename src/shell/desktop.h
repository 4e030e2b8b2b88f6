// What the windows take from the system: the decimal separator, the classic fonts and paths as
// the file layer takes them.
#pragma once

#include <QFont>
#include <string>

class QEvent;
class QLocale;

// The first character of the system locale's decimal separator, or '.' where it is not a
// single Windows-1252 character. A locale with no conventions of its own (C, POSIX) gives the
// German ',' of this German program; every other locale keeps its own (de_CH its '.').
char SystemDecimalSeparator();
char DecimalSeparatorOf(const QLocale& locale);
// Called from a window's changeEvent: on a locale change, reads decimalSeparator again.
void FollowLocaleChange(const QEvent* event, char& decimalSeparator);

// Maps the classic Windows font names to metric-compatible fonts Debian ships.
void InstallFontSubstitutes();

// A font of the given family whose character height (without internal leading) is pixels.
QFont CharHeightFont(const QString& family, int pixels);
// A font whose cell height (including internal leading) is pixels.
QFont CellHeightFont(const QString& family, int pixels);

// A path as the file layer takes it, on every system: UTF-8. (The system's own encoding of
// names, QFile::encodeName, is the ANSI code page on Windows, where a folder with "ü" fails.)
std::string FileLayerPath(const QString& path);
