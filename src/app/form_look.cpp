#include "form_look.h"

#include <QEvent>
#include <QScreen>
#include <QShowEvent>
#include <QWidget>

namespace {

// Centres a window again once the desktop tells its frame. Under a window manager the frame is
// often known only after the window has been mapped, so the first centring counted the client
// area alone and left the frame off by half a title bar. Watches until the frame is known and
// then centres once more, unless the window was moved meanwhile; ends with the window's hiding.
class FrameWatch : public QObject
{
public:
    explicit FrameWatch(QWidget* window)
        : QObject(window), window_(window), frame_(window->frameGeometry()),
          client_(window->geometry())
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object != window_)
            return false;
        switch (event->type()) {
        case QEvent::Hide:
            deleteLater();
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
        const QRect frame = window_->frameGeometry();
        const QRect client = window_->geometry();
        if (frame.size() == frame_.size())
            return; // the frame is not known yet, or was known at the first centring
        // The window manager put the frame around the client where it was asked to, or kept the
        // client in place; anything else is the user's move, which stays.
        const bool unmoved =
            frame.topLeft() == frame_.topLeft() || client.topLeft() == client_.topLeft();
        if (unmoved)
            CentreOnScreen(window_);
        window_->removeEventFilter(this);
        deleteLater();
    }

    QWidget* window_;
    QRect frame_;  // at the first centring
    QRect client_; // at the first centring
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
