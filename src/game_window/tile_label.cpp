#include "tile_label.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "shell/desktop.h"
#include "shell/focus_mark.h"
#include "shell/form_look.h"

namespace {

// A tile as screen readers see it: a push button whose Press action picks the tile like a click;
// a used tile is not enabled and is described as already chosen.
class TileAccessible : public QAccessibleWidget
{
public:
    explicit TileAccessible(TileLabel* tile) : QAccessibleWidget(tile, QAccessible::Button) {}

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& actionName) override
    {
        if (actionName == pressAction())
            static_cast<TileLabel*>(widget())->Press();
        else
            QAccessibleWidget::doAction(actionName);
    }
    QStringList keyBindingsForAction(const QString& actionName) const override
    {
        if (actionName == pressAction())
            return {QStringLiteral("Space")};
        return QAccessibleWidget::keyBindingsForAction(actionName);
    }
};

QAccessibleInterface* TileAccessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("TileLabel") && object && object->isWidgetType())
        return new TileAccessible(static_cast<TileLabel*>(object));
    return nullptr;
}

} // namespace

TileLabel::TileLabel(int tag, QWidget* parent) : QLabel(parent), Tag(tag)
{
    static const bool accessibleAsButton =
        (QAccessible::installFactory(TileAccessibleFactory), true);
    Q_UNUSED(accessibleAsButton);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setFont(CellHeightFont(QStringLiteral("Arial"), 15));
    // Reached with Tab and the arrow keys; a mouse click does not move the focus.
    setFocusPolicy(Qt::TabFocus);
    SetUsed(false);
}

void TileLabel::SetUsed(bool used)
{
    setEnabled(!used);
    if (used)
        unsetCursor();
    else
        setCursor(Qt::PointingHandCursor);
    setAccessibleDescription(used ? QStringLiteral("bereits gewählt") : QString());
    update();
}

void TileLabel::Press()
{
    if (isEnabled())
        emit clicked();
}

void TileLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = rect();
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    painter.setFont(font());
    // A name taller than the tile is laid out around the tile's middle and cut evenly at the
    // top and the bottom, not drawn from the top.
    const int needed = fontMetrics().boundingRect(area, flags, text()).height();
    const QRect textArea =
        needed <= area.height()
            ? area
            : QRect(area.left(), area.top() - (needed - area.height()) / 2, area.width(), needed);
    painter.setClipRect(area);
    if (Used()) {
        // Drawn disabled: a light copy one pixel down and right, the text in the shadow colour.
        painter.fillRect(area, Blue);
        painter.setPen(palette().color(QPalette::Active, QPalette::Light));
        painter.drawText(textArea.translated(1, 1), flags, text());
        painter.setPen(palette().color(QPalette::Active, QPalette::Dark));
        painter.drawText(textArea, flags, text());
        return;
    }
    painter.fillRect(area, Qt::white);
    painter.setPen(palette().color(QPalette::Active, QPalette::WindowText));
    painter.drawText(textArea, flags, text());
    if (hasFocus())
        DrawFocusMark(painter, area);
}

void TileLabel::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void TileLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (click)
        emit clicked();
}

void TileLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click is no new click.
    pressed_ = false;
    event->accept();
}

void TileLabel::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        if (!event->isAutoRepeat())
            emit clicked();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
        event->accept();
        emit arrowPressed(event->key());
        return;
    default:
        QLabel::keyPressEvent(event);
    }
}

void TileLabel::focusInEvent(QFocusEvent* event)
{
    QLabel::focusInEvent(event);
    update();
}

void TileLabel::focusOutEvent(QFocusEvent* event)
{
    QLabel::focusOutEvent(event);
    update();
}
