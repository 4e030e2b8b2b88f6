#include "results_window.h"

#include <QEvent>
#include <QLayout>
#include <QMetaObject>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "results/results_window_parts.h"

using namespace results_parts;

namespace {

// The narrowest the results window gets beside the game window.
constexpr int NarrowestWidth = 520;
// How long after the window is shown its frame is looked at once more.
constexpr int FrameKnownWait = 500; // milliseconds
// What stays between the results window and the part of the game window it must leave free.
constexpr int FreeMargin = 4;

} // namespace

void ResultsWindow::KeepOnScreen()
{
    const QScreen* screen = this->screen();
    if (!screen || isMaximized() || isFullScreen())
        return;
    const QRect room = screen->availableGeometry();
    const QRect frame = frameGeometry();
    const int x =
        std::clamp(frame.x(), room.left(), std::max(room.left(), room.right() + 1 - frame.width()));
    const int y =
        std::clamp(frame.y(), room.top(), std::max(room.top(), room.bottom() + 1 - frame.height()));
    // Placed by its client area: a window manager that keeps the client where it is asked to
    // (static gravity) would otherwise add the title bar once more.
    if (x != frame.x() || y != frame.y())
        setGeometry(QRect(QPoint(x, y) + (geometry().topLeft() - frame.topLeft()), size()));
}

bool ResultsWindow::event(QEvent* event)
{
    const bool result = ResultsView::event(event);
    // Where the window manager places the window, or it or its frame turns out larger than
    // assumed, the window is moved back into the screen once it is shown.
    if (event->type() == QEvent::Show) {
        settling_ = true;
        // A window manager may tell the frame later still, with no event: looked at once more.
        QTimer::singleShot(FrameKnownWait, this, [this] {
            if (settling_)
                KeepOnScreen();
        });
    }
    if (settling_ && (event->type() == QEvent::Show || event->type() == QEvent::Move ||
                      event->type() == QEvent::Resize))
        QMetaObject::invokeMethod(this, &ResultsWindow::KeepOnScreen, Qt::QueuedConnection);
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::MouseButtonPress ||
        event->type() == QEvent::NonClientAreaMouseButtonPress || event->type() == QEvent::Hide)
        settling_ = false;
    return result;
}

QSize ResultsWindow::sizeHint() const
{
    return DefaultSize.expandedTo(ResultsView::sizeHint());
}

void ResultsWindow::PlaceBeside(const QWidget* other, const QRect& keepFree)
{
    const QScreen* screen = other->screen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    const QRect beside = other->frameGeometry();
    // Before its first show the window has no frame yet: it gets one like the other window's.
    QSize frame = frameGeometry().size() - size();
    QPoint topLeftMargin = geometry().topLeft() - frameGeometry().topLeft();
    if (frame.isNull()) {
        frame = beside.size() - other->size();
        topLeftMargin = other->geometry().topLeft() - beside.topLeft();
    }
    const int narrowest = std::max(minimumSizeHint().width(), NarrowestWidth);
    const int widest = std::max(width(), DefaultSize.width());
    // The widths free beside the other window, and, over it, beside the part that must stay free.
    const QRect free(other->mapToGlobal(keepFree.topLeft()), keepFree.size());
    const int rightOfOther = room.right() - beside.right() - frame.width();
    const int leftOfOther = beside.left() - room.left() - frame.width();
    int x;
    int w;
    if (std::max(rightOfOther, leftOfOther) >= narrowest) {
        // Beside it, covering nothing: on the side with room for the whole window, else on the
        // side with more room, as wide as that room.
        const bool right = rightOfOther >= widest || rightOfOther >= leftOfOther;
        w = std::min(widest, right ? rightOfOther : leftOfOther);
        x = right ? beside.right() + 1 : beside.left() - w - frame.width();
    } else {
        // Over it, at the screen's edge on the side of the free part with more room, no wider
        // than that room, so that the free part stays in sight.
        const int leftOfFree = free.left() - FreeMargin - room.left() - frame.width();
        const int rightOfFree = room.right() - free.right() - FreeMargin - frame.width();
        const bool left = leftOfFree >= rightOfFree;
        w = std::clamp(left ? leftOfFree : rightOfFree, std::min(minimumSizeHint().width(), widest),
                       widest);
        x = left ? room.left() : room.right() + 1 - w - frame.width();
    }
    // Never shorter than its contents ask for, which a low screen must leave room for.
    ensurePolished();
    layout()->activate();
    const int h = std::max(height(), minimumSizeHint().height());
    const int outer = w + frame.width();
    x = std::clamp(x, room.left(), std::max(room.left(), room.right() + 1 - outer));
    const int y = std::clamp(beside.top(), room.top(),
                             std::max(room.top(), room.bottom() + 1 - h - frame.height()));
    // Placed by its client area, which does not depend on what the toolkit knows of the frame.
    setGeometry(QRect(QPoint(x, y) + topLeftMargin, QSize(w, h)));
}
