// The tab "Klasse" of the results window: every game of the class folder, each player's best,
// the class's best set against the best possible one, and two charts.
#pragma once

#include <QDateTime>
#include <QWidget>
#include <array>
#include <memory>
#include <span>

#include "classroom/class_summary.h"
#include "results/class_games_model.h"
#include "results/table_print.h"

class ClassPredictionsPanel;
class QBarSeries;
class QBarCategoryAxis;
class QBoxLayout;
class QScrollArea;
class QChartView;
class QCheckBox;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class QTimer;
class QValueAxis;

// The most rows "Drucken…" prints: a page of a school year's games is not read by anyone, and
// laying it out would keep the window busy for minutes.
inline constexpr int MaxPrintedRows = 1000;

// What one look at the folder found, made off the GUI thread.
struct ClassFolderLook
{
    QString Folder;
    ClassFolderRead Read;
    bool Writable = false;
    ClassSummary Summary;
};

class ClassTab : public QWidget
{
    Q_OBJECT
public:
    explicit ClassTab(QWidget* parent = nullptr);

    // The list of this run, which the games are measured against.
    void SetList(const MeasureList& list, char decimalSeparator);
    // Reads the folder now on a thread of its own, unless a read is under way; a read that
    // hangs on the share holds only that thread. While the tab is shown, it reads every
    // PollInterval of the class mode's times (class_session.h), and says after SlowRead that
    // a read takes long.
    void Refresh();

    QLabel* FolderLabel;
    QPushButton* ChooseButton; // "Ordner wählen…"
    QPushButton* EndButton;    // "Klassenmodus beenden"
    QLabel* Notes;             // the folder's state and what was skipped
    QCheckBox* BestOnly;       // "Nur das beste Spiel je Spieler": table, charts, sentences,
                               // CSV and print alike
    QTableView* Table;         // shows Sorted, sorted by a click on a header
    ClassGamesModel* Model;
    QSortFilterProxyModel* Sorted;
    QLabel* Sentences;
    QPushButton* BestButton; // "Beste Auswahl zeigen": the best possible set of the list
    QChartView* PicksChart;
    QLabel* PicksLegend; // the measures' names to the numbers of the pick chart
    QChartView* RatesChart;
    QScrollArea* Scroll;      // the table, sentences, guesses and charts, scrolled as one page
    QPushButton* SaveButton;  // "Klasse speichern…"
    QPushButton* PrintButton; // "Drucken…"
    // The class's guesses before each pick and the teacher's switch for them.
    ClassPredictionsPanel* Predictions;

    // "Ordner wählen…": the folder dialog opens once a look off the window's thread found the
    // class folder, or after the class mode's EndWait in the home folder.
    void ChooseClick();
    void EndClick();
    void SaveClick();
    void PrintClick();
    void BestClick();
    // Shows what a look at the folder found. Where the folder is away, what was shown last stays,
    // with the time it was read.
    void ShowLook(ClassFolderLook look);
    const ClassFolderLook& Shown() const { return shown_; }
    // What the charts and sentences count: all games or each player's best.
    const ClassCounts& Counts() const;
    // The games the table shows, in the order of the summary: for "Klasse speichern…".
    std::vector<ClassGame> ShownGames() const;
    // What "Drucken…" prints: the table as shown, sorted and filtered, then the charts.
    PrintedTable Printout();
    // "Klasse 2026-12-16.csv", with today's date.
    static QString SaveFileName();
    // The name's and measures' columns share the room the numbers leave; numbers and times are
    // never cut. Called on every new read and every change of the table's width.
    void FitColumns();
    // The fewest rows the table shows; more games scroll inside it.
    static constexpr int MinimumRows = 8;
    // The narrowest page that shows the two charts beside each other.
    static constexpr int ChartsSideBySide = 900;
    // Where "Klasse speichern…" and a print to a file go first: the results window's folder.
    void SetSaveFolder(const QString& folder) { saveFolder_ = folder; }

signals:
    // A file was saved in folder, which the next save offers.
    void savedIn(const QString& folder);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillTable();
    void FillCharts();
    void ShowSentences();
    void ShowNotes();
    void BestOnlyToggled();
    void OpenChooser(const QString& start);
    // The guess lines of the games the table shows.
    void ShowPredictions();
    // The ranges under the bars turned upright where they would run into each other.
    void FitChartLabels();
    QString SaveFolder() const;

    QTimer* poll_;
    QTimer* slow_;
    bool reading_ = false;
    bool choosing_ = false;  // "Ordner wählen…" is under way
    bool readAgain_ = false; // the folder or the list changed while a read was under way
    bool fitting_ = false;
    bool bestShown_ = false; // "Beste Auswahl zeigen" was clicked
    QStringList notes_;      // of the last look
    QDateTime readAt_;       // when what is shown was read; invalid before
    bool away_ = false;      // the folder could not be read, what is shown is of before
    // What the last read found in each file, so the next one reads only files that changed;
    // shared with the read under way, which may outlive the tab.
    std::shared_ptr<ClassFolderCache> cache_ = std::make_shared<ClassFolderCache>();
    MeasureList list_;
    std::string listFingerprint_;
    char decimalSeparator_ = ',';
    ClassFolderLook shown_;
    QBarSeries* picks_ = nullptr;
    QBarCategoryAxis* picksAxis_ = nullptr;
    QValueAxis* picksCount_ = nullptr;
    QBarSeries* rates_ = nullptr;
    QBarCategoryAxis* ratesAxis_ = nullptr;
    QValueAxis* ratesCount_ = nullptr;
    QString saveFolder_; // empty: the working folder
    QBoxLayout* charts_ = nullptr;
};
