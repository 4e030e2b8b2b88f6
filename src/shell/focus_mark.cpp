/*
 * Lets the platform's style draw a control and then, if it has the keyboard focus, draws the
 * outline on top.
 */
#include "focus_mark.h"

#include <QPainter>
#include <QStyleOption>

void DrawFocusMark(QPainter& painter, const QRect& rect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(FocusMarkColour, FocusMarkWidth);
    // Mitred joins keep the outline's corners square.
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A pen paints half its width to either side of its path. At width 2 the path moves in by 1,
    // so the outline fills just the outer two pixels of rect.
    const qreal half = FocusMarkWidth / 2.0;
    painter.drawRect(QRectF(rect).adjusted(half, half, -half, -half));
    painter.restore();
}

void FocusMarkStyle::drawControl(ControlElement element, const QStyleOption* option,
                                 QPainter* painter, const QWidget* widget) const
{
    QProxyStyle::drawControl(element, option, painter, widget);
    if (!(option->state & State_HasFocus))
        return;
    switch (element) {
    case CE_PushButton:
        DrawFocusMark(*painter, option->rect);
        break;
    // The widened area is clipped to the control's own rectangle, so the mark stays inside it.
    case CE_RadioButton:
        // Around the label, a little outside the style's own focus area.
        DrawFocusMark(
            *painter,
            subElementRect(SE_RadioButtonFocusRect, option, widget).adjusted(-2, -1, 2, 1) &
                option->rect);
        break;
    case CE_CheckBox:
        DrawFocusMark(*painter,
                      subElementRect(SE_CheckBoxFocusRect, option, widget).adjusted(-2, -1, 2, 1) &
                          option->rect);
        break;
    default:
        break;
    }
}
