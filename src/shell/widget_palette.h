// Colours of a single control, set through its palette.
#pragma once

class QColor;
class QWidget;

// The colour of an enabled control's text; a disabled one keeps the greyed system colour.
void SetTextColour(QWidget* widget, const QColor& colour);
// The colour the control fills its background with.
void SetBackground(QWidget* widget, const QColor& colour);
// The colour a text box fills the area of its text with.
void SetTextAreaColour(QWidget* widget, const QColor& colour);
