#include "bevel_panel.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

BevelPanel::BevelPanel(QWidget* parent, Bevel outer, Bevel inner)
    : QLabel(parent), outer_(outer), inner_(inner)
{
    // Names and comments are drawn as they stand: no rich text, no mnemonics.
    setTextFormat(Qt::PlainText);
    const int width = (outer != Bevel::None) + (inner != Bevel::None);
    setContentsMargins(width, width, width, width);
}

void BevelPanel::FitTextWidth()
{
    // The widest stretch, in steps of 2 down to 50, at which the text fits. The face may change
    // on the way (a condensed cut), so widths are measured, not computed; but each stretch
    // measured may load a font, so the search starts where the width at full stretch points to.
    // Measuring loads fonts, which a window not shown yet need not do at start-up: it waits.
    fitPending_ = !isVisible();
    if (fitPending_)
        return;
    QFont font = this->font();
    const QString text = this->text();
    const int available = contentsRect().width();
    const auto widthAt = [&font, &text](int stretch) {
        font.setStretch(stretch);
        return QFontMetrics(font).horizontalAdvance(text);
    };
    const int full = widthAt(QFont::Unstretched);
    int stretch = QFont::Unstretched;
    if (full > available) {
        stretch = std::clamp(100 * available / full / 2 * 2, 50, 98);
        if (widthAt(stretch) <= available) {
            while (stretch < 98 && widthAt(stretch + 2) <= available)
                stretch += 2;
        } else {
            while (stretch > 50 && widthAt(stretch -= 2) > available) {
            }
        }
    }
    font.setStretch(stretch);
    setFont(font);
}

void BevelPanel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    QPainter painter(this);
    QRect frame = rect();
    const QColor light = palette().color(QPalette::Active, QPalette::Light);
    const QColor dark = palette().color(QPalette::Active, QPalette::Dark);
    for (const Bevel bevel : {outer_, inner_}) {
        if (bevel == Bevel::None)
            continue;
        painter.setPen(bevel == Bevel::Raised ? light : dark);
        painter.drawLine(frame.topLeft(), frame.topRight());
        painter.drawLine(frame.topLeft(), frame.bottomLeft());
        painter.setPen(bevel == Bevel::Raised ? dark : light);
        painter.drawLine(frame.bottomLeft(), frame.bottomRight());
        painter.drawLine(frame.topRight(), frame.bottomRight());
        frame.adjust(1, 1, -1, -1);
    }
}

void BevelPanel::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    if (fitPending_)
        FitTextWidth();
}

void BevelPanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    emit doubleClicked();
}
