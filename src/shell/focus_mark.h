// The keyboard focus mark of buttons and tiles: a two-pixel outline that stands out.
#pragma once

#include <QColor>
#include <QProxyStyle>

class QPainter;
class QRect;

// Black: it stands out from the windows' sky blue, the tiles' white and the buttons' grey alike
// (contrast 12:1 or more), where the style's own mark is a faint blue.
inline const QColor FocusMarkColour(0x00, 0x00, 0x00);
inline constexpr int FocusMarkWidth = 2;

// Draws the mark along the inside of rect.
void DrawFocusMark(QPainter& painter, const QRect& rect);

// The program's style: the platform's, with the focus mark on push buttons, radio buttons and
// check boxes that have the keyboard focus; unfocused controls look as before.
class FocusMarkStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};
