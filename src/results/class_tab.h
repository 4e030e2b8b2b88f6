// The tab "Klasse" of the results window: every game of the class folder, each player's best,
// the class's best set against the best possible one, and two charts.
#pragma once

#include <QAbstractTableModel>
#include <QWidget>
#include <memory>
#include <span>

#include "classroom/class_summary.h"

class ClassPredictionsPanel;
class QBarSeries;
class QBarCategoryAxis;
class QChartView;
class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;
class QTimer;
class QValueAxis;

// The games of the table: those with this run's list first, then those with another list,
// marked. One row per game; the cells are made when the view asks for them, from the games the
// tab holds.
class ClassGamesModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Shows games, then otherList marked; both stay owned by the caller until the next call.
    void SetGames(std::span<const ClassGame> games, std::span<const ClassGame> otherList);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    static const QStringList& Headers();
    const ClassGame& Game(int row) const;
    std::size_t OtherListFrom() const { return games_.size(); }

private:
    std::span<const ClassGame> games_;
    std::span<const ClassGame> otherList_;
};

// One bar of the chart of final rates: the games whose rate lies in [From, From + Width).
struct RateBin
{
    double From = 0;
    double Width = 0;
    int Games = 0;
};
// At most 12 bins of a width of 1, 2 or 5 times a power of ten, covering every rate.
std::vector<RateBin> RateBins(const std::vector<ClassGame>& games);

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
    // hangs on the share holds only that thread.
    void Refresh();
    // How often the folder is looked at while the tab is shown: a network share reports no
    // changes, so it is read again.
    static constexpr int PollInterval = 2000; // milliseconds

    QLabel* FolderLabel;
    QPushButton* ChooseButton; // "Ordner wählen…"
    QPushButton* EndButton;    // "Klassenmodus beenden"
    QLabel* Notes;             // the folder's state and what was skipped
    QCheckBox* BestOnly;       // "Nur das beste Spiel je Spieler"
    QTableView* Table;
    ClassGamesModel* Model;
    QLabel* Sentences;
    QChartView* PicksChart;
    QChartView* RatesChart;
    QPushButton* SaveButton;  // "Klasse speichern…"
    QPushButton* PrintButton; // "Drucken…"
    // The class's guesses before each pick and the teacher's switch for them.
    ClassPredictionsPanel* Predictions;

    void ChooseClick();
    void EndClick();
    void SaveClick();
    void PrintClick();
    // Shows what a look at the folder found.
    void ShowLook(ClassFolderLook look);
    const ClassFolderLook& Shown() const { return shown_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void FillTable();
    void FillCharts();
    QString PrintHtml() const;

    QTimer* poll_;
    bool reading_ = false;
    bool readAgain_ = false; // the folder or the list changed while a read was under way
    bool columnsFitted_ = false;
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
};
