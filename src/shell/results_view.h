// What the game window asks of its results window ("Auswertung"). The window itself, with the
// chart it draws, lives in results/; the game window makes it after the first pick is painted.
#pragma once

#include <QWidget>

class Game;
class GameLog;
class MeasureList;

class ResultsView : public QWidget
{
public:
    using QWidget::QWidget;

    // Shows the game, finished or under way, against every set of four measures of the list,
    // and the finished games. Nothing refers back to the arguments.
    virtual void ShowGame(const Game& game, const MeasureList& measures, const GameLog& games,
                          char decimalSeparator) = 0;
    // Moves the window, frame included, beside the other one where the screen has room for it,
    // else over the other one at the screen's edge that covers the least of it while keepFree
    // (in the other's coordinates) stays in sight.
    virtual void PlaceBeside(const QWidget* other, const QRect& keepFree) = 0;
};
