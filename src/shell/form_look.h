// What the program's windows share in their looks: the classic colours, the title bar and where
// a window opens.
#pragma once

#include <QColor>
#include <Qt>

class QShowEvent;
class QWidget;

inline const QColor SkyBlue(0xA6, 0xCA, 0xF0); // the windows' background
inline const QColor Navy(0x00, 0x00, 0x80);
inline const QColor Blue(0x00, 0x00, 0xFF);
inline const QColor Red(0xFF, 0x00, 0x00);

// A main window of fixed size: title, system menu and close button, no minimise or maximise.
inline constexpr Qt::WindowFlags FixedWindowFlags = Qt::Window | Qt::CustomizeWindowHint |
                                                    Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                    Qt::WindowCloseButtonHint;
// A dialog window of fixed size: title and close button only.
inline constexpr Qt::WindowFlags FixedDialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
    Qt::MSWindowsFixedSizeDialogHint;

// Moves a window so that its frame, title bar included, is centred on its screen's free area.
// Called when the window is first shown, once the frame is known where the desktop tells it.
void CentreOnScreen(QWidget* window);
// Centres the window at its first show by the program (the window system's own shows, as after
// minimising, do not count) and tells whether this was it; shownBefore remembers it.
bool CentreOnFirstShow(QWidget* window, const QShowEvent* event, bool& shownBefore);
