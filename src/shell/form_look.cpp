#include "form_look.h"

#include <QEvent>
#include <QScreen>
#include <QShowEvent>
#include <QWidget>

#ifdef PROFITRATE_HAVE_XCB
#include <QGuiApplication>
#include <cstdlib>
#include <xcb/xcb.h>
#endif

namespace {

// The frame as the window manager tells it in _NET_FRAME_EXTENTS (left, right, top, bottom),
// read directly: the toolkit may keep the margins it found before the window manager had set
// them. Null where there is no such note.
QMargins FrameExtents(const QWidget* window)
{
#ifdef PROFITRATE_HAVE_XCB
    // Only the X11 platform itself: others (offscreen) may offer the interface without a server.
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !window->windowHandle())
        return {};
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return {};
    static const char name[] = "_NET_FRAME_EXTENTS";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr);
    if (!atom)
        return {};
    const xcb_atom_t extentsAtom = atom->atom;
    free(atom);
    if (extentsAtom == XCB_ATOM_NONE)
        return {};
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, xcb_window_t(window->winId()),
                                                extentsAtom, XCB_ATOM_CARDINAL, 0, 4),
                               nullptr);
    QMargins margins;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
        const auto* value = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        margins = QMargins(int(value[0]), int(value[2]), int(value[1]), int(value[3]));
    }
    free(reply);
    return margins;
#else
    Q_UNUSED(window);
    return {};
#endif
}

// Centres a window again once the desktop tells its frame. Under a window manager the frame is
// often known only after the window has been mapped, so the first centring counted the client
// area alone and left the frame off by half a title bar. Watches until the frame is known and
// then centres once more, unless the window was moved meanwhile; ends with the window's hiding
// or after a while. The window manager's note of the frame reaches the window with no event of
// its own, so besides the window's events a short timer looks too.
class FrameWatch : public QObject
{
public:
    explicit FrameWatch(QWidget* window)
        : QObject(window), window_(window), frame_(window->frameGeometry()),
          client_(window->geometry())
    {
        window->installEventFilter(this);
        timerId_ = startTimer(LookInterval);
    }

protected:
    void timerEvent(QTimerEvent*) override
    {
        if (++looks_ >= Looks)
            Stop();
        else
            Check();
    }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object != window_)
            return false;
        switch (event->type()) {
        case QEvent::Hide:
            Stop();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Expose:
        case QEvent::WindowActivate:
        case QEvent::UpdateRequest:
            Check();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void Check()
    {
        const QRect client = window_->geometry();
        const QMargins extents = FrameExtents(window_);
        const QRect frame =
            extents.isNull() ? window_->frameGeometry() : client.marginsAdded(extents);
        if (frame.size() == frame_.size())
            return; // the frame is not known yet, or was known at the first centring
        // The window manager put the frame around the client where it was asked to, or kept the
        // client in place; anything else is the user's move, which stays.
        const bool unmoved =
            frame.topLeft() == frame_.topLeft() || client.topLeft() == client_.topLeft();
        Stop();
        const QScreen* screen = window_->screen();
        if (!unmoved || !screen)
            return;
        // Placed by its client area, which does not depend on the margins the toolkit knows.
        const QRect centred(screen->availableGeometry().center() - QRect({}, frame.size()).center(),
                            frame.size());
        const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                               frame.right() - client.right(), frame.bottom() - client.bottom());
        window_->setGeometry(centred.marginsRemoved(margins));
    }

    void Stop()
    {
        window_->removeEventFilter(this);
        if (timerId_) {
            killTimer(timerId_);
            timerId_ = 0;
        }
        deleteLater();
    }

    static constexpr int LookInterval = 50; // milliseconds
    static constexpr int Looks = 60;        // three seconds

    QWidget* window_;
    QRect frame_;  // at the first centring
    QRect client_; // at the first centring
    int timerId_ = 0;
    int looks_ = 0;
};

} // namespace

void CentreOnScreen(QWidget* window)
{
    if (const QScreen* screen = window->screen())
        window->move(screen->availableGeometry().center() -
                     QRect({}, window->frameGeometry().size()).center());
}

bool CentreOnFirstShow(QWidget* window, const QShowEvent* event, bool& shownBefore)
{
    if (shownBefore || event->spontaneous())
        return false;
    shownBefore = true;
    CentreOnScreen(window);
    new FrameWatch(window);
    return true;
}
