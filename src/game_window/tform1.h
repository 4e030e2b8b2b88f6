// The game window: 18 tiles, the name field, the formula, the status line and the highscore.
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "core/game.h"
#include "core/game_log.h"
#include "core/highscore.h"
#include "game_window/bevel_panel.h"
#include "game_window/tile_label.h"
#include "measures/measure_list.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;
class QWindow;
class PredictionBox;
class ResultsView;

// One tile of the board: the panel with its frame and the label lying on it.
struct TProRecord
{
    BevelPanel* Panel = nullptr;
    TileLabel* Label = nullptr;
};

class TForm1 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    QPushButton* BitBtn2;  // "Neues Spiel"
    QPushButton* BitBtn3;  // "Ende"
    QLabel* StaticText1;   // "Highscore"
    QLabel* StaticText2;   // "Name des Spielers"
    QLineEdit* Edit1;      // the player's name
    QListWidget* ListBox1; // the highscore list, top entry first
    BevelPanel* Panel1;    // status line
    BevelPanel* Panel2;    // "Profitrate:"
    BevelPanel* Panel3;    // fraction bar
    BevelPanel* Panel4;    // numerator: m
    BevelPanel* Panel5;    // denominator: c + v
    BevelPanel* Panel6;    // result: " = rate %"

    Game game;
    MeasureList Measures; // the list the board was labelled from
    Highscore Highscores;
    GameLog Games;                  // every finished game of this run, for the results window
    ResultsView* Results = nullptr; // "Auswertung", made when first opened; owned as a child
    // With "Vorhersage" on, asks before each pick which way the rate goes; made when first
    // needed, owned as a child.
    PredictionBox* Guess = nullptr;
    std::array<TProRecord, MeasureCount> Tiles{}; // element n - 1 is tile n; null until built
    char DecimalSeparator;                        // the user's, read again on a locale change

    // The first activation builds the board; a later one, coming back from another window of
    // the program, reloads the list and relabels the tiles, or, while a game is under way,
    // leaves that to the next "Neues Spiel".
    void FormActivate();
    // True, after telling the player, when the name field is empty.
    bool Namen();
    void TileClick(TileLabel* sender);
    // Makes the pick of tile n, with the player's guess where one was asked.
    void TakePick(int n, std::optional<Direction> prediction);
    void BitBtn2Click(); // "Neues Spiel"
    void BitBtn3Click(); // "Ende"
    // Asked before "Ende" or closing ends the program; false keeps the program running.
    void SetCloseCheck(std::function<bool()> mayClose) { mayClose_ = std::move(mayClose); }
    void Edit1KeyPress();
    void Panel1DblClick();
    // After the fourth pick: records the score and readies the next game.
    void FinishGame();
    // The results window: "Auswertung" shows it at the front with the keyboard focus; the end of
    // a game opens it beside this window and on top of it, while
    // this window keeps the focus; while it is shown, it follows
    // the game.
    void ShowResults();
    void OpenResultsBeside();
    void RefreshResults();

    // Comments readable in the status line; a double click on it toggles the setting.
    void SetShowHelps(bool show);
    // The program's other windows: coming back from one of them counts as a return (see
    // FormActivate); message boxes and menus are none of them.
    void SetOtherForms(const QList<QWidget*>& forms);

signals:
    void showHelpsToggled(bool show); // by a double click on the status line

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildBoard();
    void ReloadBoard();
    // Reads the own list, else the standard list; with neither, tells the user, ends the
    // program and returns nothing.
    std::optional<MeasureList> LoadMeasures();
    void LabelTiles();
    TProRecord& TileFor(int n);
    void UpdateTabOrder();
    void MoveTileFocus(TileLabel* from, int key);
    void SetStatus(const QString& text);
    void SetStatusColour(const QColor& colour);
    void SetStatusBold(bool bold);
    void SetFormula(const QString& m, const QString& cv, const QString& rate);
    void NoteFocusWindow(QWindow* window);
    void OpenResults(bool activate);
    // Puts the results window where the game opens it: beside this one, or over it with the
    // final rate, the name field, the buttons and the highscore in sight.
    void MakeRoomForResults();
    void PlaceResults();
    // One step of making the results window ahead of its first opening (see TakePick).
    void PrepareResultsStep();

    bool activatedBefore_ = false;
    std::function<bool()> mayClose_;
    bool activating_ = false;         // guards against activations while our own boxes are open
    bool otherWindowVisited_ = false; // another window of the program had the focus since
    bool listPending_ = false;        // a return mid-game left the list to the next new game
    bool shownBefore_ = false;
    bool resultsRefreshPending_ = false;   // a refresh of the shown results window is queued
    QTimer* resultsPreparation_ = nullptr; // the next step of PrepareResultsStep, after a pause
    int resultsPrepared_ = 0;              // its steps taken
    bool showHelps_ = true;
    QList<QPointer<QWidget>> otherForms_;
};
