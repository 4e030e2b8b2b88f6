// The results window "Auswertung": how a game went, pick by pick, against everything the list
// allows, and the games of this run, to save or print.
#pragma once

#include <vector>

#include "game/game.h"
#include "game/game_log.h"
#include "results/results_view.h"

class ClassTab;
class QChartView;
class QLineSeries;
class QValueAxis;
class QLabel;
class QPushButton;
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
    void PlaceBeside(const QWidget* other, const QRect& keepFree) override;

    QTabWidget* Tabs;
    QTableWidget* Table;      // the start and one row per pick
    QChartView* Chart;        // the rate over the start and the picks
    QLabel* VerdictLabel;     // the verdict, one sentence a line
    QTableWidget* GamesTable; // "Alle Spiele"
    ClassTab* ClassPage;      // "Klasse": the games of the class folder
    QPushButton* SaveButton;  // "Speichern…": all games as CSV
    QPushButton* PrintButton; // "Drucken…": this game's table, chart and verdict
    QPushButton* CloseButton; // "Schließen"
    QLabel* SaveStatus;       // where the games were saved last

    void SaveClick();
    void PrintClick();

private:
    void MakeChart();
    void FillTable(const Game& game);
    void FillChart(const std::vector<float>& rates);
    void FillGames();
    QString PrintHtml() const;

    QLineSeries* course_ = nullptr; // the rate after the start and each pick; owned by the chart
    QValueAxis* rateAxis_ = nullptr;
    std::vector<FinishedGame> games_;
    QString title_; // what the printout is headed with
    char decimalSeparator_ = ',';
    char gamesSeparator_ = ','; // the separator of the rows in GamesTable
};
