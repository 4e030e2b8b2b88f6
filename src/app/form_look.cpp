#include "form_look.h"

#include <QScreen>
#include <QWidget>

void CentreOnScreen(QWidget* window)
{
    if (const QScreen* screen = window->screen())
        window->move(screen->availableGeometry().center() -
                     QRect({}, window->frameGeometry().size()).center());
}
