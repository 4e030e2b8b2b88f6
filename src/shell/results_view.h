// What the game window asks of its results window ("Auswertung"), and where it gets one.
//
// The window itself, with the chart and print libraries it needs, is a Qt plugin that the program
// loads when the window is first opened: Qt Charts binds all its symbols when it is loaded, which
// costs a sixth more memory and instructions at start-up, for a window many games never open.
// The plugin links the program's libraries below it (editor, shell, classroom, analysis, core,
// measures), shared with the program, so both use one copy of each.
#pragma once

#include <QWidget>
#include <QtPlugin>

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

// What the plugin offers the program. The interface id carries its version: a plugin built
// against another one is not taken.
class ResultsViewFactory
{
public:
    virtual ~ResultsViewFactory() = default;
    // A results window, a top-level window owned by parent.
    virtual ResultsView* Make(QWidget* parent) = 0;
};

#define PROFITRATE_RESULTS_IID "org.profitrate.ResultsViewFactory/1"
Q_DECLARE_INTERFACE(ResultsViewFactory, PROFITRATE_RESULTS_IID)

// Makes a results window, a top-level window owned by parent. By default it comes from the
// plugin; where the plugin cannot be loaded the error box tells why and null is returned.
ResultsView* MakeResultsView(QWidget* parent);

// Makes a hidden results window ahead of its first opening, from the plugin beside the program,
// without a box: null where the plugin cannot be loaded (the opening tells why) and where a maker
// is set, which makes its windows when they are opened.
ResultsView* PrepareResultsView(QWidget* parent);

// Makes every later window with maker instead (the tests load the plugin from the build);
// null goes back to the plugin beside the program.
using ResultsViewMaker = ResultsView* (*)(QWidget* parent);
void SetResultsViewMaker(ResultsViewMaker maker);

// Loads the plugin at path once and makes a window from it; null, after the error box, where
// the file cannot be loaded or is not the plugin.
ResultsView* LoadResultsView(const QString& modulePath, QWidget* parent);

// The plugin's place: fixed relative to the program's own file, never looked up on a search path
// or in the working folder.
QString ResultsModulePath();
