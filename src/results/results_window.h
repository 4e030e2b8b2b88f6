// The results window "Auswertung": how a game went, pick by pick, against everything the list
// allows, and the games of this run, to save or print.
#pragma once

#include <vector>

#include "analysis/game_csv.h"
#include "analysis/verdict.h"
#include "core/game.h"
#include "results/table_print.h"
#include "shell/results_view.h"

class ClassTab;
class ListCheckWindow;
class QCheckBox;
class QChartView;
class QPrinter;
class QLineSeries;
class QValueAxis;
class QLabel;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTableWidget;

class ResultsWindow : public ResultsView
{
    Q_OBJECT
public:
    explicit ResultsWindow(QWidget* parent = nullptr);

    // The finished games go to the second tab.
    void ShowGame(const Game& game, const MeasureList& measures, const GameLog& games,
                  char decimalSeparator) override;
    // Moves the window, frame included, beside the other one, narrower where the room there
    // asks for it, so that it covers nothing of it; where the screen has too little room, over
    // the other one at the screen's edge, no wider than keeps keepFree (in the other's
    // coordinates) in sight.
    void PlaceBeside(const QWidget* other, const QRect& keepFree) override;
    // The size it takes where the screen has room: wide enough for the names of a list.
    QSize sizeHint() const override;

    QTabWidget* Tabs;
    QTableWidget* Table;          // the start and one row per pick
    QChartView* Chart;            // the rate over the start and the picks
    QLabel* VerdictLabel;         // the verdict, a paragraph for each of its lines
    QPushButton* BestButton;      // "Beste Auswahl zeigen": the best set's names, after a game
    QLabel* ListLabel;            // which list the game was played with
    QPushButton* ListCheckButton; // "Liste prüfen", beside it for an own list
    QTableWidget* GamesTable;     // "Alle Spiele"
    ClassTab* ClassPage;          // "Klasse": the games of the class folder
    QPushButton* SaveButton;  // "Speichern…": this game, or all games on "Alle Spiele", as CSV
    QPushButton* PrintButton; // "Drucken…": the tab shown, this game or all games
    QPushButton* CloseButton; // "Schließen"
    QLabel* SaveStatus;       // where the games were saved last
    // "Vorhersage vor jeder Maßnahme", the user's switch; shown on and greyed where
    // "--vorhersage" or the class switched it on.
    QCheckBox* PredictionsSwitch;

    void SaveClick();
    void PrintClick();
    void BestButtonClick();
    void ListCheckButtonClick();
    // What "Drucken…" prints of this game.
    QString PrintHtml() const;
    // What "Drucken…" prints on "Alle Spiele": the games in the order shown.
    PrintedTable GamesPrintout() const;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MakeChart();
    void FillTable(const Game& game);
    void FillChart(const std::vector<float>& rates);
    void FillGames();
    void ShowVerdict();
    // The verdict as wide as the room beside the scroll bar, as high as its text then is.
    void FitVerdict();
    // Columns as wide as their texts where the table has the room, else the measures' names
    // share what is left, wrapped.
    void FitGamesColumns();
    void TabChanged();
    // Moves the window, frame included, wholly into the screen's free area.
    void KeepOnScreen();
    void UpdatePrintButton();
    void UpdatePredictionsSwitch();
    QString SaveFolder() const;
    // Where a file was saved: the next save of any tab offers this folder.
    void NoteSaveFolder(const QString& folder);
    QString GamePrintHtml() const;

    QLineSeries* course_ = nullptr; // the rate after the start and each pick; owned by the chart
    QValueAxis* rateAxis_ = nullptr;
    std::vector<FinishedGame> games_;
    QString title_; // what the printout is headed with
    char decimalSeparator_ = ',';
    char gamesSeparator_ = ','; // the separator of the rows in GamesTable
    Verdict verdict_;
    bool bestSetShown_ = false; // asked for in the game shown
    bool gameFinished_ = false; // the game shown has ended: it is the last of games_
    QString saveFolder_;        // where a file was saved last; empty before the first
    int fittedWidth_ = -1;      // the table width the columns were last fitted to
    QScrollArea* verdictArea_ = nullptr;
    int verdictWidth_ = -1; // the width the verdict was last fitted to
    bool fitting_ = false;
    bool settling_ = false;                // shown and not yet touched: kept wholly on the screen
    MeasureList playedList_;               // the list of the game shown, for its check
    ListCheckWindow* listCheck_ = nullptr; // made at the first check
};

// The name with every character left out that Windows or a FAT file system refuses in a file
// name (control characters and < > : " / \ | ? *), blanks run together, no dot or blank at the
// end; "Auswertung" where nothing is left.
QString PortableFileName(const QString& name);
