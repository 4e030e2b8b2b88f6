/*
 * Shows the games of the class folder as a table, sentences, guesses and two charts, and reads the
 * folder anew at intervals while the tab is visible. Refresh sends copies of its inputs to another
 * thread, where Look reads, checks and sums up the games; ShowLook then stores the result in
 * shown_ and fills the widgets from it. The table's model holds only spans into shown_.Summary, so
 * it has to be emptied before other games replace those, and filled again afterwards. The check
 * box for the best games only chooses between parts of shown_ and needs no read.
 */
#include "class_tab.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBoxLayout>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QValueAxis>
#include <algorithm>
#include <exception>
#include <optional>

#include "class_mode/class_session.h"
#include "classroom/class_check.h"
#include "measures/list_file.h"
#include "results/class_predictions_panel.h"
#include "results/class_tab_columns.h"
#include "shell/application.h"
#include "shell/desktop.h"
#include "shell/dialogs.h"

using namespace class_table;

namespace {

// Reads the folder through layer and measures its games against the list; runs on a thread of
// its own.
ClassFolderLook Look(const QString& folder, const MeasureList& list, char decimalSeparator,
                     const ClassFileLayer& layer, ClassFolderCache& cache)
{
    ClassFolderLook look;
    look.Folder = folder;
    // Without a folder nothing is read: the look keeps its default values, and its empty Folder is
    // what ShowLook goes by.
    if (folder.isEmpty())
        return look;
    try {
        const std::string path = FileLayerPath(folder);
        look.Read = layer.Read(path, &cache);
        // Writing is tried only where reading worked. ShowLook looks at Writable only after it has
        // ruled out a missing and an unreadable folder, so false here does not hide the real
        // cause.
        look.Writable = look.Read.State == ClassFolderRead::Folder::Read && layer.Writable(path);
        // Each game against the list it names: the shipped list always, this run's list too.
        std::optional<MeasureList> shipped;
        // A try of its own: a shipped list that cannot be read leaves shipped empty and its place
        // in lists null. Without it the outer catch would throw away the games already read.
        try {
            shipped = ReadListFile(StandardListFile);
        } catch (const std::exception&) {
        }
        // Both entries are bare pointers, to shipped and to the caller's list, so lists must not
        // outlive this block.
        const std::array<const MeasureList*, 2> lists = {shipped ? &*shipped : nullptr, &list};
        CheckClassGames(look.Read.Games, lists, decimalSeparator);
        // The summary holds the games from here on, sorted.
        look.Summary = SummarizeClass(std::move(look.Read.Games), list, decimalSeparator);
        // After the move the vector's content is unspecified; clear makes it surely empty.
        look.Read.Games.clear();
    } catch (const std::exception&) {
        // Out of memory: what is shown says that not all games were read.
        look.Summary = ClassSummary();
        look.Read.Games.clear();
        look.Read.TooManyGames = true;
    }
    return look;
}

// Takes one as it stands and puts the number only into many: a count of 1 gives "1 Datei …", a
// count of 3 turns "%1 Dateien …" into "3 Dateien …". Zero would take many as well, so the callers
// test for more than 0 first.
QString Counted(int count, const QString& one, const QString& many)
{
    return count == 1 ? one : many.arg(count);
}

// The table sorted by a click on a header; games of another list stay below the others.
class GamesSort : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override
    {
        const bool leftOther = left.data(ClassGamesModel::OtherListRole).toBool();
        const bool rightOther = right.data(ClassGamesModel::OtherListRole).toBool();
        // For a descending order the proxy calls lessThan with the two rows swapped. An own game O
        // and another list's game X: ascending asks (O, X), and rightOther is true; descending
        // asks (X, O), and leftOther is true. Both times O comes first.
        if (leftOther != rightOther) // descending order asks the other way round
            return sortOrder() == Qt::AscendingOrder ? rightOther : leftOther;
        const QVariant a = left.data(ClassGamesModel::SortRole);
        const QVariant b = right.data(ClassGamesModel::SortRole);
        // Only the left cell's type is looked at, so the cells of one column must all give a
        // double for SortRole or all give text. A text that is no number would count as 0 among
        // doubles.
        if (a.typeId() == QMetaType::Double)
            return a.toDouble() < b.toDouble();
        return QString::localeAwareCompare(a.toString(), b.toString()) < 0;
    }
};

} // namespace

// Builds all widgets once; later calls only fill, enable or hide them. No read starts here, the
// first one comes with showEvent.
ClassTab::ClassTab(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ClassTab"));

    auto* folderCaption = new QLabel(QStringLiteral("Klassenordner:"), this);
    FolderLabel = new QLabel(this);
    FolderLabel->setObjectName(QStringLiteral("ClassFolder"));
    FolderLabel->setTextFormat(Qt::PlainText);
    FolderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Ignored keeps a long path from setting the least width of the window. The label gets what
    // the buttons leave over, and ShowLook puts the full path into its tooltip.
    FolderLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    ChooseButton = new QPushButton(QStringLiteral("&Ordner wählen…"), this);
    ChooseButton->setObjectName(QStringLiteral("ChooseClassFolder"));
    ChooseButton->setToolTip(
        QStringLiteral("Den Ordner wählen, in den alle Computer der Klasse ihre Spiele schreiben"));

    EndButton = new QPushButton(QStringLiteral("Klassenmodus &beenden"), this);
    EndButton->setObjectName(QStringLiteral("EndClassMode"));
    EndButton->setToolTip(QStringLiteral(
        "Keine Spiele mehr in den Klassenordner schreiben und den Ordner vergessen"));

    Notes = new QLabel(this);
    Notes->setObjectName(QStringLiteral("ClassNotes"));
    Notes->setTextFormat(Qt::PlainText);
    Notes->setWordWrap(true);

    BestOnly = new QCheckBox(QStringLiteral("&Nur das beste Spiel je Spieler"), this);
    BestOnly->setObjectName(QStringLiteral("BestOnly"));

    Model = new ClassGamesModel(this);
    // The proxy stands between model and view, so row numbers from Table are those of the sorted
    // order. They must go through mapToSource before they are used with Model->Game.
    Sorted = new GamesSort(this);
    Sorted->setSourceModel(Model);
    Sorted->setSortRole(ClassGamesModel::SortRole);
    Table = new QTableView(this);
    Table->setObjectName(QStringLiteral("ClassGames"));
    Table->setAccessibleName(QStringLiteral("Spiele der Klasse"));
    Table->setModel(Sorted);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::SingleSelection);
    Table->setTabKeyNavigation(false);
    Table->setWordWrap(false);
    Table->verticalHeader()->setDefaultSectionSize(Table->fontMetrics().height() + 6);
    Table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Columns are fitted to the rows in sight and a few more, not to a school year's games.
    Table->verticalHeader()->setResizeContentsPrecision(50);
    Table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    Table->horizontalHeader()->setStretchLastSection(false);
    Table->setTextElideMode(Qt::ElideRight);
    // A narrow column's header is cut at its end too ("Maß…"), not on both sides, and a column
    // may be as narrow as a few letters (the header's own least width is that of its widest
    // character, several letters wide).
    Table->horizontalHeader()->setTextElideMode(Qt::ElideRight);
    Table->horizontalHeader()->setMinimumSectionSize(LeastColumnWidth(Table->fontMetrics()));
    // Name and rate first; the model keeps its columns, the header shows them in this order.
    Table->horizontalHeader()->moveSection(RateColumn, NameColumn + 1);
    // At first in the order of the rates, as the summary gives them; a click on a header sorts.
    Table->horizontalHeader()->setSortIndicator(-1, Qt::DescendingOrder);
    // Enabling sorting sorts at once by the header's indicator, so the indicator had to be set to
    // -1 before. With -1 the proxy keeps the order of the model.
    Table->setSortingEnabled(true);
    // The viewport is watched and not the table, because its width is what the columns have to
    // share; it also changes when the vertical scroll bar comes or goes.
    Table->viewport()->installEventFilter(this);

    Sentences = new QLabel(this);
    Sentences->setObjectName(QStringLiteral("ClassSentences"));
    Sentences->setTextFormat(Qt::PlainText);
    Sentences->setWordWrap(true);
    Sentences->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    // Makes a chart with one set of bars and hands series and axes back through the reference
    // parameters, so that the members passed in can be used to fill it later. The returned view
    // owns the chart, and the chart owns the rest.
    const auto makeChart = [this](const QString& name, const QString& title, QBarSeries*& series,
                                  QBarCategoryAxis*& categories, QValueAxis*& counts) {
        auto* chart = new QChart;
        chart->setTitle(title);
        chart->legend()->hide();
        chart->setAnimationOptions(QChart::NoAnimation);
        chart->setMargins(QMargins(0, 0, 0, 0));
        series = new QBarSeries(chart);
        auto* set = new QBarSet(title, series);
        set->setColor(QColor(0x00, 0x00, 0x80));
        series->append(set);
        chart->addSeries(series);
        categories = new QBarCategoryAxis(chart);
        QFont small = categories->labelsFont();
        small.setPointSizeF(small.pointSizeF() * 0.8);
        categories->setLabelsFont(small);
        counts = new QValueAxis(chart);
        counts->setLabelFormat(QStringLiteral("%d"));
        chart->addAxis(categories, Qt::AlignBottom);
        chart->addAxis(counts, Qt::AlignLeft);
        // An axis can be attached only once both it and the series belong to the chart, hence
        // addSeries and addAxis come first.
        series->attachAxis(categories);
        series->attachAxis(counts);
        auto* view = new QChartView(chart, this);
        view->setObjectName(name);
        view->setAccessibleName(title);
        view->setRenderHint(QPainter::Antialiasing);
        view->setFocusPolicy(Qt::NoFocus);
        view->setMinimumHeight(170);
        return view;
    };
    PicksChart = makeChart(QStringLiteral("PicksChart"),
                           QStringLiteral("Wie oft jede Maßnahme gewählt wurde (Nummer)"), picks_,
                           picksAxis_, picksCount_);
    PicksLegend = new QLabel(this);
    PicksLegend->setObjectName(QStringLiteral("PicksLegend"));
    PicksLegend->setTextFormat(Qt::PlainText);
    PicksLegend->setWordWrap(true);
    QFont legendFont = PicksLegend->font();
    legendFont.setPointSizeF(legendFont.pointSizeF() * 0.85);
    PicksLegend->setFont(legendFont);
    RatesChart = makeChart(QStringLiteral("RatesChart"),
                           QStringLiteral("Wie viele Spiele welche Profitrate erreichten"), rates_,
                           ratesAxis_, ratesCount_);

    BestButton = new QPushButton(QStringLiteral("Beste Auswahl &zeigen"), this);
    BestButton->setObjectName(QStringLiteral("ClassBestButton"));
    BestButton->setToolTip(QStringLiteral("Die beste mögliche Auswahl der Liste nennen"));
    BestButton->setEnabled(false);

    SaveButton = new QPushButton(QStringLiteral("&Klasse speichern…"), this);
    SaveButton->setObjectName(QStringLiteral("SaveClass"));
    SaveButton->setToolTip(QStringLiteral("Alle Spiele der Klasse als eine CSV-Datei speichern"));
    PrintButton = new QPushButton(QStringLiteral("Dr&ucken…"), this);
    PrintButton->setObjectName(QStringLiteral("PrintClass"));
    PrintButton->setToolTip(QStringLiteral("Die Seite der Klasse drucken"));

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(folderCaption);
    folderRow->addWidget(FolderLabel, 1);
    folderRow->addWidget(ChooseButton);
    folderRow->addWidget(EndButton);
    auto* picks = new QVBoxLayout;
    picks->addWidget(PicksChart, 1);
    picks->addWidget(PicksLegend);
    charts_ = new QBoxLayout(QBoxLayout::LeftToRight);
    charts_->addLayout(picks);
    charts_->addWidget(RatesChart);
    auto* sentences = new QHBoxLayout;
    sentences->addWidget(Sentences, 1);
    sentences->addWidget(BestButton, 0, Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BestOnly);
    buttons->addStretch(1);
    buttons->addWidget(SaveButton);
    buttons->addWidget(PrintButton);
    // The folder above and the buttons below stay in sight; between them the table, the
    // sentences, the guesses and the charts scroll as one page where the screen is low, the
    // table never shorter than MinimumRows rows.
    Table->setMinimumHeight(Table->horizontalHeader()->sizeHint().height() +
                            MinimumRows * Table->verticalHeader()->defaultSectionSize() +
                            2 * Table->frameWidth() +
                            // where the window is too narrow and the table scrolls sideways
                            style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("ClassPageContents"));
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(Table, 1);
    pageLayout->addLayout(sentences);
    // --- The class's guesses (see class_predictions_panel.h) ---
    Predictions = new ClassPredictionsPanel(page);
    pageLayout->addWidget(Predictions);
    // --- end of the class's guesses ---
    pageLayout->addLayout(charts_);
    Scroll = new QScrollArea(this);
    Scroll->setObjectName(QStringLiteral("ClassPageScroll"));
    // The page was made without a parent; from here on the scroll area owns it, and with it the
    // table, the guesses and the charts.
    Scroll->setWidget(page);
    // The page follows the width of the area instead of keeping its own. The choice between charts
    // side by side and below each other in eventFilter depends on that.
    Scroll->setWidgetResizable(true);
    Scroll->setFrameShape(QFrame::NoFrame);
    Scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The controls in it take the focus; the area is passed by and scrolls to them.
    Scroll->setFocusPolicy(Qt::NoFocus);
    page->installEventFilter(this);
    PicksChart->installEventFilter(this);
    RatesChart->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(folderRow);
    layout->addWidget(Notes);
    layout->addWidget(Scroll, 1);
    layout->addLayout(buttons);
    setTabOrder(ChooseButton, EndButton);
    setTabOrder(EndButton, Table);
    setTabOrder(Table, BestButton);
    setTabOrder(BestButton, BestOnly);
    setTabOrder(BestOnly, SaveButton);
    setTabOrder(SaveButton, PrintButton);

    // poll_ runs only between showEvent and hideEvent. slow_ is started by each read and fires
    // once, if the read has not ended by then; ShowNotes then tells that the folder does not
    // answer.
    poll_ = new QTimer(this);
    connect(poll_, &QTimer::timeout, this, &ClassTab::Refresh);
    slow_ = new QTimer(this);
    slow_->setSingleShot(true);
    connect(slow_, &QTimer::timeout, this, &ClassTab::ShowNotes);
    ConnectHandler(BestButton, &QPushButton::clicked, this, &ClassTab::BestClick);
    ConnectHandler(ChooseButton, &QPushButton::clicked, this, &ClassTab::ChooseClick);
    ConnectHandler(EndButton, &QPushButton::clicked, this, &ClassTab::EndClick);
    ConnectHandler(SaveButton, &QPushButton::clicked, this, &ClassTab::SaveClick);
    ConnectHandler(PrintButton, &QPushButton::clicked, this, &ClassTab::PrintClick);
    connect(BestOnly, &QCheckBox::toggled, this, &ClassTab::BestOnlyToggled);
    // Until the first read: the folder, no note, empty charts.
    FolderLabel->setText(QDir::toNativeSeparators(ClassFolder()));
    EndButton->setEnabled(!ClassFolder().isEmpty());
    Notes->hide();
    FillCharts();
    SaveButton->setEnabled(false);
    PrintButton->setEnabled(false);
}

void ClassTab::SetList(const MeasureList& list, char decimalSeparator)
{
    const std::string fingerprint = ListFingerprint(list);
    // The same list again costs no read. The separator counts as well, since Look checks and sums
    // up the games with it: a change of the separator alone needs a new look.
    if (fingerprint == listFingerprint_ && decimalSeparator == decimalSeparator_ &&
        list.Count() == list_.Count())
        return;
    list_ = list;
    listFingerprint_ = fingerprint;
    decimalSeparator_ = decimalSeparator;
    // A hidden tab only keeps the new list; showEvent reads the folder with it later.
    if (isVisible())
        Refresh();
}

// Lets one read run at a time, so that a folder that hangs does not pile up threads and no two
// reads share cache_. A call during a read only sets readAgain_: five calls while one read runs
// lead to one more read after it, not to five.
void ClassTab::Refresh()
{
    if (reading_) {
        readAgain_ = true;
        return;
    }
    reading_ = true;
    slow_->start(ClassModeTimes().SlowRead);
    RunOffWindowThread<ClassFolderLook>(
        this,
        [folder = ClassFolder(), list = list_, separator = decimalSeparator_, layer = ClassFiles(),
         cache = cache_] { return Look(folder, list, separator, layer, *cache); },
        [this](ClassFolderLook look) {
            // Must come before ShowLook: with slow_ stopped and reading_ still true, ShowNotes
            // would say that the folder does not answer, although its answer has just come.
            reading_ = false;
            slow_->stop();
            ShowLook(std::move(look));
            // The flag is cleared before the call, as Refresh may set it anew. What was asked for
            // during the read, such as another folder, is shown by this second read.
            if (std::exchange(readAgain_, false))
                Refresh();
        });
}

void ClassTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Reads at once, because the timer started below fires only after a whole interval.
    Refresh();
    poll_->start(ClassModeTimes().PollInterval);
}

void ClassTab::hideEvent(QHideEvent* event)
{
    // Only the timer stops. A read already under way goes on, and its result is still taken over
    // while the tab is hidden.
    poll_->stop();
    QWidget::hideEvent(event);
}

// Only watches for changes of size and passes every event on through the base class, so the
// widgets still handle their resize themselves.
bool ClassTab::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Table->viewport() && event->type() == QEvent::Resize)
        FitColumns();
    // Narrow, the charts go below each other, so that the ranges under the bars stay apart.
    if (watched == Scroll->widget() && event->type() == QEvent::Resize)
        charts_->setDirection(Scroll->widget()->width() < ChartsSideBySide
                                  ? QBoxLayout::TopToBottom
                                  : QBoxLayout::LeftToRight);
    // A filter sees the event before the chart view has handled it, when the chart still has its
    // old size. The queued call fits the labels after that.
    if ((watched == RatesChart || watched == PicksChart) && event->type() == QEvent::Resize)
        QMetaObject::invokeMethod(this, &ClassTab::FitChartLabels, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

// Sorts a look into one of three cases: the folder is away and the old view stays, the games are
// the same and the table stays, or there are new games and everything is filled. All comparisons
// need the old shown_, so they come before it is replaced.
void ClassTab::ShowLook(ClassFolderLook found)
{
    // A folder that is away for a while, as a share in a network drop: the class view of the
    // last read stays, to be saved and printed, until the folder is back.
    const bool hadGames = !shown_.Summary.Games.empty() || !shown_.Summary.OtherList.empty();
    // The old value of away_ on the right carries the state from read to read, since State is set
    // to Missing below. Read with 20 games, then Missing: true through the last State. Missing
    // again: true through away_. Read again: false. Another folder that cannot be reached does not
    // keep the games of the one before.
    away_ = !found.Folder.isEmpty() && found.Folder == shown_.Folder &&
            found.Read.State != ClassFolderRead::Folder::Read && hadGames &&
            (away_ || shown_.Read.State == ClassFolderRead::Folder::Read);
    if (away_) {
        found.Summary = std::move(shown_.Summary);
        found.Read = shown_.Read;
        // Also where the folder was there but unreadable. The counts for the notes on skipped
        // files and copies stay those of the last good read.
        found.Read.State = ClassFolderRead::Folder::Missing;
    }
    // The table shows the summary held here: where the games are the same, it stays as it is.
    const bool sameGames =
        away_ ||
        (found.Folder == shown_.Folder && found.Read.State == shown_.Read.State &&
         found.Summary.Games == shown_.Summary.Games &&
         found.Summary.OtherList == shown_.Summary.OtherList &&
         found.Summary.All.Sentences == shown_.Summary.All.Sentences && Model->rowCount() > 0);
    if (sameGames && !away_) {
        // The old summary is kept although the new one is equal. Moving a vector hands on its
        // storage, so the model's spans into it stay valid through both moves; the new look's
        // games lie at other addresses.
        found.Summary = std::move(shown_.Summary);
    } else if (!sameGames) {
        // Takes the spans away from the model before the assignment below frees the games they
        // point to.
        Model->SetGames({}, {});
    }
    shown_ = std::move(found);
    // Moves on with every good read, even one without new games, so the time in the notes is that
    // of the last successful look.
    if (!away_ && shown_.Read.State == ClassFolderRead::Folder::Read)
        readAt_ = QDateTime::currentDateTime();
    const ClassFolderLook& look = shown_;
    FolderLabel->setText(look.Folder.isEmpty() ? QStringLiteral("keiner")
                                               : QDir::toNativeSeparators(look.Folder));
    FolderLabel->setToolTip(QDir::toNativeSeparators(look.Folder));
    EndButton->setEnabled(!look.Folder.isEmpty());

    QStringList& notes = notes_;
    // Kept in a member, because slow_ calls ShowNotes between two looks, when these notes have to
    // be shown again with one more in front.
    notes.clear();
    const QString folder = QDir::toNativeSeparators(look.Folder);
    const ClassFolderRead& read = look.Read;
    // At most one of these notes on the folder itself is given. away_ has to be asked before
    // Missing, as State is Missing in that case too. The notes after this chain are independent of
    // each other and may come together.
    if (look.Folder.isEmpty())
        notes << QStringLiteral("Noch kein Klassenordner gewählt. Wähle mit „Ordner wählen…“ "
                                "einen Ordner, den alle Computer der Klasse erreichen.");
    else if (away_)
        notes << QStringLiteral("Stand %1 – Ordner gerade nicht erreichbar. Die Ansicht kommt "
                                "von selbst auf den neuen Stand, sobald er wieder da ist.")
                     .arg(readAt_.toString(QStringLiteral("HH:mm")));
    else if (read.State == ClassFolderRead::Folder::Missing)
        notes << QStringLiteral("Der Klassenordner „%1“ ist nicht erreichbar. Prüfe die "
                                "Verbindung zum Netzwerk. Deine Spiele gehen nicht verloren: Sie "
                                "werden geschrieben, sobald der Ordner wieder da ist.")
                     .arg(folder);
    else if (read.State == ClassFolderRead::Folder::Unreadable)
        notes << QStringLiteral("Der Klassenordner „%1“ kann nicht gelesen werden. Prüfe die "
                                "Rechte des Ordners.")
                     .arg(folder);
    else if (!look.Writable)
        notes << QStringLiteral("In den Klassenordner „%1“ kann nicht geschrieben werden. "
                                "Deine Spiele bleiben im Programm, bis er wieder beschreibbar ist.")
                     .arg(folder);
    if (read.TooManyFiles)
        notes << QStringLiteral("Der Ordner enthält mehr als %1 Spieldateien oder sehr viele "
                                "andere Dateien; nur ein Teil wurde gelesen.")
                     .arg(QLocale(QLocale::German).toString(MaxClassFolderFiles));
    if (read.TooManyGames)
        notes << QStringLiteral("Nicht alle Spiele des Ordners wurden gelesen; es werden "
                                "höchstens %1 gezeigt.")
                     .arg(QLocale(QLocale::German).toString(qlonglong(MaxClassGames)));
    if (read.SkippedFiles > 0)
        notes << Counted(read.SkippedFiles,
                         QStringLiteral("1 Datei im Ordner ist keine Spieldatei dieses Programms, "
                                        "ist beschädigt oder zu groß und wurde übersprungen."),
                         QStringLiteral("%1 Dateien im Ordner sind keine Spieldateien dieses "
                                        "Programms, sind beschädigt oder zu groß und wurden "
                                        "übersprungen."));
    if (read.Copies > 0)
        notes << Counted(read.Copies,
                         QStringLiteral("1 Datei ist eine Kopie einer anderen Spieldatei; ihre "
                                        "Spiele zählen einmal."),
                         QStringLiteral("%1 Dateien sind Kopien anderer Spieldateien; ihre Spiele "
                                        "zählen einmal."));
    if (read.SkippedRows > 0)
        notes << Counted(read.SkippedRows, QStringLiteral("1 unlesbare Zeile wurde übersprungen."),
                         QStringLiteral("%1 unlesbare Zeilen wurden übersprungen."));
    // OtherList holds two kinds of games, those that do not fit their list and those of another
    // list. With 5 games in it, 2 of them with Mismatch, the first note says 2 and the second 5 -
    // 2 = 3; with 5 of 5 the second one is left out.
    const int mismatches =
        int(std::count_if(look.Summary.OtherList.begin(), look.Summary.OtherList.end(),
                          [](const ClassGame& game) { return game.Mismatch; }));
    if (mismatches > 0)
        notes << Counted(mismatches,
                         QStringLiteral("1 Spiel passt nicht zu seiner Liste; es steht als "
                                        "\"nicht prüfbar\" grau am Ende der Tabelle und zählt "
                                        "nicht für die Klasse."),
                         QStringLiteral("%1 Spiele passen nicht zu ihrer Liste; sie stehen als "
                                        "\"nicht prüfbar\" grau am Ende der Tabelle und zählen "
                                        "nicht für die Klasse."));
    if (int(look.Summary.OtherList.size()) > mismatches)
        notes << Counted(int(look.Summary.OtherList.size()) - mismatches,
                         QStringLiteral("1 Spiel wurde mit einer anderen Maßnahmenliste gespielt; "
                                        "es steht grau am Ende der Tabelle."),
                         QStringLiteral("%1 Spiele wurden mit einer anderen Maßnahmenliste "
                                        "gespielt; sie stehen grau am Ende der Tabelle."));
    ShowNotes();
    ShowSentences();
    // --- The class's guesses ---
    ShowPredictions();
    // --- end of the class's guesses ---
    if (!sameGames) {
        // Runs in the same case in which the model was emptied above; the two conditions must stay
        // alike, or the table would remain empty.
        FillTable();
        FillCharts();
    }
    // Games of another list are enough: a folder with nothing else can still be saved and printed.
    const bool any = !look.Summary.Games.empty() || !look.Summary.OtherList.empty();
    SaveButton->setEnabled(any);
    PrintButton->setEnabled(any);
}

// Called after each look and by slow_. A read that runs while slow_ is no longer active has passed
// its time, which is how the two cases are told apart. Where no folder is shown or chosen there is
// nothing to wait for, and the note is left out.
void ClassTab::ShowNotes()
{
    // A copy, so that the note about the slow folder is not added to notes_ and is gone at the
    // next call without a delay.
    QStringList notes = notes_;
    // A read that takes long: what is shown is of the last one.
    if (reading_ && !slow_->isActive() && !(shown_.Folder.isEmpty() && ClassFolder().isEmpty()))
        notes.prepend(readAt_.isValid()
                          ? QStringLiteral("Der Klassenordner antwortet gerade nicht; Stand %1.")
                                .arg(readAt_.toString(QStringLiteral("HH:mm")))
                          : QStringLiteral("Der Klassenordner antwortet gerade nicht."));
    Notes->setText(notes.join(QLatin1Char(' ')));
    Notes->setVisible(!notes.isEmpty());
}

// Puts the sentences of the counts one per line and adds the best selection only after BestClick.
// The button is grey without a folder, without such a text, and once the text is shown.
void ClassTab::ShowSentences()
{
    QStringList sentences;
    for (const std::string& sentence : Counts().Sentences)
        sentences << Text(sentence);
    const QString bestPossible = Text(Counts().BestPossible);
    if (bestShown_ && !bestPossible.isEmpty())
        sentences << bestPossible;
    Sentences->setText(shown_.Folder.isEmpty() ? QString() : sentences.join(QLatin1Char('\n')));
    BestButton->setEnabled(!shown_.Folder.isEmpty() && !bestShown_ && !bestPossible.isEmpty());
}

void ClassTab::BestClick()
{
    // The button goes grey: the focus moves on to the text that now holds the names.
    if (BestButton->hasFocus())
        Sentences->setFocus();
    // Kept in a member, since each later look writes the sentences anew and would otherwise drop
    // the best selection again.
    bestShown_ = true;
    ShowSentences();
}

// The summary already holds both all games and the best ones of the players, so the switch works
// at once, even while the folder is away. The notes do not depend on it.
void ClassTab::BestOnlyToggled()
{
    FillTable();
    FillCharts();
    ShowSentences();
    ShowPredictions();
}

// Makes the same choice as FillTable, so that the guesses and the table speak of the same games.
void ClassTab::ShowPredictions()
{
    Predictions->Show(shown_.Folder,
                      BestOnly->isChecked() ? shown_.Summary.PlayersBest : shown_.Summary.Games,
                      list_);
}

// The model gets views, not copies. Both sides of the choice are members of shown_, so it yields a
// reference; a vector returned by value here would leave the model with spans into a temporary.
void ClassTab::FillTable()
{
    const ClassSummary& summary = shown_.Summary;
    Model->SetGames(BestOnly->isChecked() ? summary.PlayersBest : summary.Games, summary.OtherList);
    FitColumns();
}

void ClassTab::ChooseClick()
{
    // The folder dialog looks at the folder it opens in on the window's thread: it opens in the
    // class folder only where that answered a look off the window's thread within the bound,
    // else in the home folder, so that a share that hangs never holds the window.
    if (choosing_)
        return;
    choosing_ = true;
    ChooseButton->setEnabled(false);
    const QString folder = ClassFolder();
    // Shared by the timer and the check of the folder, which both run after this method has
    // returned. The first of them opens the dialog and sets the flag, the other finds it set and
    // does nothing. A folder that answers in time is opened itself; with one that hangs, the timer
    // opens the home folder and the late answer is dropped.
    auto opened = std::make_shared<bool>(false);
    const auto open = [this, opened](const QString& start) {
        if (std::exchange(*opened, true))
            return;
        OpenChooser(start);
    };
    QTimer::singleShot(ClassModeTimes().EndWait, this, [open] { open(QDir::homePath()); });
    // The function for the check is fetched here and copied into the task, so the other thread
    // does not touch the tab. Without a class folder the answer is false, and the dialog opens in
    // the home folder.
    RunOffWindowThread<bool>(
        this,
        [folder, isFolder = ClassFiles().IsFolder] {
            return !folder.isEmpty() && isFolder(QFile::encodeName(folder).toStdString());
        },
        [open, folder](bool there) { open(there ? folder : QDir::homePath()); });
}

void ClassTab::OpenChooser(const QString& start)
{
    QFileDialog dialog(this, QStringLiteral("Klassenordner wählen"), start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    const bool chosen =
        Dialogs::Exec(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    // Reset before the result is looked at, so that the button works again after a cancelled
    // dialog too.
    choosing_ = false;
    ChooseButton->setEnabled(true);
    if (!chosen)
        return;
    SetClassFolder(dialog.selectedFiles().constFirst());
    // If a read of the former folder is still running, its games show first, and the new folder
    // follows with the read after it.
    Refresh();
}

void ClassTab::EndClick()
{
    // The games of this run not yet in the folder are written first; where the folder does not
    // take them, the student decides, as at the program's end.
    FinishClassGames();
    // Only after the writing above, which still needs the folder.
    SetClassFolder({});
    // The look now comes back with an empty Folder, so ShowLook does not take the folder for being
    // away and clears the games from the view.
    Refresh();
}
