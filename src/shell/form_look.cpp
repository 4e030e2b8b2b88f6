#include "form_look.h"

#include <QScreen>
#include <QShowEvent>
#include <QWidget>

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
    return true;
}
