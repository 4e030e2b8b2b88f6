// What the windows take from the system: the decimal separator and the classic fonts.
#pragma once

#include <QFont>

class QWidget;

// The first character of the system locale's decimal separator, or '.' where it is not a
// single Windows-1252 character.
char SystemDecimalSeparator();

// Maps the classic Windows font names to metric-compatible fonts Debian ships.
void InstallFontSubstitutes();

// Moves a window so that its frame, title bar included, is centred on its screen's free area.
// Called when the window is first shown, once the frame is known where the desktop tells it.
void CentreOnScreen(QWidget* window);

// A font of the given family whose character height (without internal leading) is pixels.
QFont CharHeightFont(const QString& family, int pixels);
// A font whose cell height (including internal leading) is pixels.
QFont CellHeightFont(const QString& family, int pixels);
