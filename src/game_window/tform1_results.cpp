// The game window's side of the results window: made a step at a time while the player pauses,
// opened beside the board, brought up to date after each pick.
#include "tform1.h"

#include <algorithm>

#include <QImage>
#include <QMetaObject>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "results/results_window.h"

void TForm1::PrepareResultsStep()
{
    // Opened meanwhile, it was made and filled by its opening.
    if (Results && Results->isVisible())
        return;
    switch (resultsPrepared_++) {
    case 0:
        if (!Results)
            Results = new ResultsWindow(this);
        break;
    case 1:
        Results->ShowGame(game, Measures, Games, DecimalSeparator);
        break;
    default: {
        PlaceResults();
        QImage image(Results->size(), QImage::Format_ARGB32_Premultiplied);
        Results->render(&image);
        return;
    }
    }
    resultsPreparation_->start();
}

void TForm1::ShowResults()
{
    OpenResults(true);
}

void TForm1::OpenResultsBeside()
{
    if (Results && Results->isVisible()) {
        RefreshResults();
        // The end of a game brings the window up again where the board was clicked over it.
        Results->raise();
    } else
        OpenResults(false);
}

void TForm1::RefreshResults()
{
    // Brought up to date after the game window has painted the pick, once for any number of
    // picks before that.
    if (!Results || !Results->isVisible() || resultsRefreshPending_)
        return;
    resultsRefreshPending_ = true;
    QMetaObject::invokeMethod(
        Results,
        [this] {
            resultsRefreshPending_ = false;
            if (Results->isVisible())
                Results->ShowGame(game, Measures, Games, DecimalSeparator);
        },
        Qt::QueuedConnection);
}

void TForm1::OpenResults(bool activate)
{
    const bool shown = Results && Results->isVisible();
    if (!Results)
        Results = new ResultsWindow(this);
    Results->ShowGame(game, Measures, Games, DecimalSeparator);
    if (!shown) {
        MakeRoomForResults();
        PlaceResults();
        // Opened by the game, it leaves the focus where the player types the next name; where
        // the platform activates a new window all the same, the game window takes it back.
        Results->setAttribute(Qt::WA_ShowWithoutActivating, !activate);
        Results->show();
        if (!activate && isActiveWindow())
            activateWindow();
    }
    // On top of the game window either way: a window manager puts a window that does not take
    // the focus below the focused one, and raises the game window when it takes the focus
    // back. Asked for after that, the raise comes last.
    Results->raise();
    if (activate)
        Results->activateWindow();
}

void TForm1::MakeRoomForResults()
{
    // Where the screen is wide enough for both windows side by side at the size the results
    // window asks for, but neither side of the board is, the board moves aside as far as needed.
    const QScreen* screen = this->screen();
    if (!screen || isMaximized() || isFullScreen())
        return;
    const QRect room = screen->availableGeometry();
    const QRect frame = frameGeometry();
    const int wanted = Results->sizeHint().width() + (frame.width() - width());
    const int left = frame.left() - room.left();
    const int right = room.right() - frame.right();
    if (std::max(left, right) >= wanted || left + right < wanted)
        return;
    move(pos() + QPoint(right >= left ? right - wanted : wanted - left, 0));
}

void TForm1::PlaceResults()
{
    Results->PlaceBeside(
        this, QRect(QPoint(Panel6->x(), BitBtn2->y()), BitBtn3->geometry().bottomRight()));
}
