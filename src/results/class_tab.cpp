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
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>

#include "classroom/class_check.h"
#include "measures/list_file.h"
#include "results/class_predictions_panel.h"
#include "shell/application.h"
#include "shell/class_session.h"
#include "shell/dialogs.h"
#include "shell/platform.h"

namespace {

enum Column
{
    NameColumn,
    FirstMeasureColumn,
    MColumn = FirstMeasureColumn + 4,
    CColumn,
    VColumn,
    RateColumn,
    TimeColumn,
    ListColumnIndex,
    ColumnTotal
};
static_assert(ColumnTotal == 11, "ClassGamesModel keeps a shown header for each column");

QString Text(const std::string& utf8)
{
    return QString::fromUtf8(utf8);
}

// Reads the folder through layer and measures its games against the list; runs on a thread of
// its own.
ClassFolderLook Look(const QString& folder, const MeasureList& list, char decimalSeparator,
                     const ClassFileLayer& layer, ClassFolderCache& cache)
{
    ClassFolderLook look;
    look.Folder = folder;
    if (folder.isEmpty())
        return look;
    try {
        const std::string path = FileLayerPath(folder);
        look.Read = layer.Read(path, &cache);
        look.Writable = look.Read.State == ClassFolderRead::Folder::Read && layer.Writable(path);
        // Each game against the list it names: the shipped list always, this run's list too.
        std::optional<MeasureList> shipped;
        try {
            shipped = ReadListFile(StandardListFile);
        } catch (const std::exception&) {
        }
        const std::array<const MeasureList*, 2> lists = {shipped ? &*shipped : nullptr, &list};
        CheckClassGames(look.Read.Games, lists, decimalSeparator);
        // The summary holds the games from here on, sorted.
        look.Summary = SummarizeClass(std::move(look.Read.Games), list, decimalSeparator);
        look.Read.Games.clear();
    } catch (const std::exception&) {
        // Out of memory: what is shown says that not all games were read.
        look.Summary = ClassSummary();
        look.Read.Games.clear();
        look.Read.TooManyGames = true;
    }
    return look;
}

// The narrowest a column of text gets: a few letters.
int LeastColumnWidth(const QFontMetrics& metrics)
{
    return metrics.horizontalAdvance(QStringLiteral("Ma…")) +
           2 * metrics.horizontalAdvance(QLatin1Char(' ')) + 4;
}

QString NumberText(double value)
{
    return QString::number(value, 'g', 12);
}

// Whole numbers of games from 0 to above most, in steps of 1, 2 or 5 times a power of ten.
void ScaleCounts(QValueAxis* axis, int most)
{
    int step = 1;
    for (int scale = 1; step * 5 < most; scale *= 10)
        for (int factor : {1, 2, 5})
            if (step * 5 < most)
                step = factor * scale;
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(step);
    axis->setRange(0, std::max(1, (most + step - 1) / step) * step);
}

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
        if (leftOther != rightOther) // descending order asks the other way round
            return sortOrder() == Qt::AscendingOrder ? rightOther : leftOther;
        const QVariant a = left.data(ClassGamesModel::SortRole);
        const QVariant b = right.data(ClassGamesModel::SortRole);
        if (a.typeId() == QMetaType::Double)
            return a.toDouble() < b.toDouble();
        return QString::localeAwareCompare(a.toString(), b.toString()) < 0;
    }
};

// A number of the file, with either separator.
double NumberOf(const std::string& text)
{
    return QString::fromStdString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

// "16.12.2026 07:01" as "202612160701", which sorts in the order of time.
QString TimeKey(const std::string& time)
{
    const QString text = QString::fromStdString(time);
    return text.mid(6, 4) + text.mid(3, 2) + text.mid(0, 2) + text.mid(11, 2) + text.mid(14, 2);
}

// The time of a game of today without the date ("08:11"), of another day with it.
QString ShownTime(const ClassGame& game)
{
    const QString time = Text(game.Time);
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy "));
    return time.startsWith(today) ? time.mid(today.size()) : time;
}

// "Standardliste" or "eigene Liste", as the list column shows it and the CSV writes it; a game of
// another list is set apart by its grey and its tooltip, a game whose numbers its list does not
// give is marked "nicht prüfbar" as well.
QString ListText(const ClassGame& game)
{
    if (game.Mismatch)
        return QStringLiteral("nicht prüfbar: ") + Text(game.ListKind);
    return Text(game.ListKind);
}

} // namespace

void ClassGamesModel::SetGames(std::span<const ClassGame> games,
                               std::span<const ClassGame> otherList)
{
    beginResetModel();
    games_ = games;
    otherList_ = otherList;
    endResetModel();
}

const ClassGame& ClassGamesModel::Game(int row) const
{
    const auto index = std::size_t(row);
    return index < games_.size() ? games_[index] : otherList_[index - games_.size()];
}

int ClassGamesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(games_.size() + otherList_.size());
}

int ClassGamesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnTotal;
}

const QStringList& ClassGamesModel::Headers()
{
    static const QStringList headers = {QStringLiteral("Name"),
                                        QStringLiteral("Maßnahme 1"),
                                        QStringLiteral("Maßnahme 2"),
                                        QStringLiteral("Maßnahme 3"),
                                        QStringLiteral("Maßnahme 4"),
                                        QStringLiteral("m"),
                                        QStringLiteral("c"),
                                        QStringLiteral("v"),
                                        QStringLiteral("Profitrate in %"),
                                        QStringLiteral("Zeit"),
                                        QStringLiteral("Liste")};
    return headers;
}

QVariant ClassGamesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ClassGame& game = Game(index.row());
    const bool other = std::size_t(index.row()) >= OtherListFrom();
    const int column = index.column();
    const auto text = [&]() -> QString {
        switch (column) {
        case NameColumn:
            return Text(game.Player.empty() ? game.Name : game.Player);
        case MColumn:
            return Text(game.m);
        case CColumn:
            return Text(game.c);
        case VColumn:
            return Text(game.v);
        case RateColumn:
            return Text(game.Rate);
        case TimeColumn:
            return ShownTime(game);
        case ListColumnIndex:
            return ListText(game);
        default:
            return Text(game.Measures[std::size_t(column - FirstMeasureColumn)]);
        }
    };
    switch (role) {
    case Qt::DisplayRole:
        return text();
    case Qt::AccessibleTextRole:
        return Headers()[column] + QStringLiteral(": ") + text();
    case Qt::TextAlignmentRole:
        return int(Qt::AlignVCenter |
                   (column >= MColumn && column <= RateColumn ? Qt::AlignRight : Qt::AlignLeft));
    case Qt::ForegroundRole:
        if (other)
            return QColor(0x70, 0x70, 0x70);
        return {};
    case Qt::FontRole:
        if (other) {
            QFont font;
            font.setItalic(true);
            return font;
        }
        return {};
    case Qt::ToolTipRole: {
        // The whole text, which the column may show cut, and what sets the row apart.
        QStringList tip;
        if (!IsNumberColumn(column) && column != TimeColumn)
            tip << text();
        if (column == TimeColumn)
            tip << Text(game.Time);
        if (column == ListColumnIndex)
            tip << QStringLiteral("Fingerabdruck der Liste: %1").arg(Text(game.ListFingerprint));
        if (game.Mismatch)
            tip << QStringLiteral("Die Werte passen nicht zu den vier Maßnahmen dieser Liste: "
                                  "Das Spiel lässt sich nicht prüfen und zählt nicht für die "
                                  "Klasse");
        else if (other)
            tip << QStringLiteral("Mit einer anderen Maßnahmenliste gespielt: nicht mit den "
                                  "übrigen Spielen vergleichbar");
        return tip.isEmpty() ? QVariant() : QVariant(tip.join(QLatin1Char('\n')));
    }
    case SortRole:
        switch (column) {
        case MColumn:
        case CColumn:
        case VColumn:
            return NumberOf(column == MColumn ? game.m : column == CColumn ? game.c : game.v);
        case RateColumn:
            return game.RateValue;
        case TimeColumn:
            return TimeKey(game.Time);
        default:
            return text().toLower();
        }
    case OtherListRole:
        return other;
    default:
        return {};
    }
}

bool ClassGamesModel::IsNumberColumn(int column)
{
    return column >= MColumn && column <= RateColumn;
}

QVariant ClassGamesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The rate's header over two lines, so that its column is no wider than its numbers need.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section == RateColumn)
        return QStringLiteral("Profitrate\nin %");
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < ColumnTotal)
        return shownHeaders_[std::size_t(section)].isEmpty() ? Headers()[section]
                                                             : shownHeaders_[std::size_t(section)];
    if (orientation == Qt::Horizontal && role == Qt::ToolTipRole && section >= 0 &&
        section < ColumnTotal && !shownHeaders_[std::size_t(section)].isEmpty())
        return Headers()[section];
    // A first click sorts the highest numbers and the latest times first, names from A.
    if (orientation == Qt::Horizontal && role == Qt::InitialSortOrderRole)
        return int(IsNumberColumn(section) || section == TimeColumn ? Qt::DescendingOrder
                                                                    : Qt::AscendingOrder);
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return QAbstractTableModel::headerData(section, orientation, role);
}

void ClassGamesModel::SetShownHeader(int section, const QString& text)
{
    QString& shown = shownHeaders_[std::size_t(section)];
    if (shown == text)
        return;
    shown = text;
    emit headerDataChanged(Qt::Horizontal, section, section);
}

std::vector<RateBin> RateBins(const std::vector<ClassGame>& games)
{
    if (games.empty())
        return {};
    const auto [low, high] =
        std::minmax_element(games.begin(), games.end(), [](const ClassGame& a, const ClassGame& b) {
            return a.RateValue < b.RateValue;
        });
    const double min = low->RateValue;
    const double max = high->RateValue;
    double width = 1;
    for (double scale = 1;; scale *= 10) {
        const double candidates[] = {scale, 2 * scale, 5 * scale};
        const auto fits = [&](double w) {
            return std::floor(max / w) - std::floor(min / w) + 1 <= 12;
        };
        const auto found = std::find_if(std::begin(candidates), std::end(candidates), fits);
        if (found != std::end(candidates) || !std::isfinite(scale)) {
            width = found != std::end(candidates) ? *found : scale;
            break;
        }
    }
    const double first = std::floor(min / width);
    std::vector<RateBin> bins(std::size_t(std::floor(max / width) - first + 1));
    for (std::size_t i = 0; i < bins.size(); ++i)
        bins[i] = {(first + double(i)) * width, width, 0};
    for (const ClassGame& game : games) {
        const auto bin = std::size_t(std::floor(game.RateValue / width) - first);
        ++bins[std::min(bin, bins.size() - 1)].Games;
    }
    return bins;
}

ClassTab::ClassTab(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ClassTab"));

    auto* folderCaption = new QLabel(QStringLiteral("Klassenordner:"), this);
    FolderLabel = new QLabel(this);
    FolderLabel->setObjectName(QStringLiteral("ClassFolder"));
    FolderLabel->setTextFormat(Qt::PlainText);
    FolderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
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
    Table->setSortingEnabled(true);
    Table->viewport()->installEventFilter(this);

    Sentences = new QLabel(this);
    Sentences->setObjectName(QStringLiteral("ClassSentences"));
    Sentences->setTextFormat(Qt::PlainText);
    Sentences->setWordWrap(true);
    Sentences->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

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
    Scroll->setWidget(page);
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

    poll_ = new QTimer(this);
    poll_->setInterval(PollInterval);
    connect(poll_, &QTimer::timeout, this, &ClassTab::Refresh);
    slow_ = new QTimer(this);
    slow_->setSingleShot(true);
    slow_->setInterval(SlowRead);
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
    if (fingerprint == listFingerprint_ && decimalSeparator == decimalSeparator_ &&
        list.Count() == list_.Count())
        return;
    list_ = list;
    listFingerprint_ = fingerprint;
    decimalSeparator_ = decimalSeparator;
    if (isVisible())
        Refresh();
}

void ClassTab::Refresh()
{
    if (reading_) {
        readAgain_ = true;
        return;
    }
    reading_ = true;
    slow_->start();
    RunOffWindowThread<ClassFolderLook>(
        this,
        [folder = ClassFolder(), list = list_, separator = decimalSeparator_, layer = ClassFiles(),
         cache = cache_] { return Look(folder, list, separator, layer, *cache); },
        [this](ClassFolderLook look) {
            reading_ = false;
            slow_->stop();
            ShowLook(std::move(look));
            if (std::exchange(readAgain_, false))
                Refresh();
        });
}

void ClassTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Refresh();
    poll_->start();
}

void ClassTab::hideEvent(QHideEvent* event)
{
    poll_->stop();
    QWidget::hideEvent(event);
}

bool ClassTab::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Table->viewport() && event->type() == QEvent::Resize)
        FitColumns();
    // Narrow, the charts go below each other, so that the ranges under the bars stay apart.
    if (watched == Scroll->widget() && event->type() == QEvent::Resize)
        charts_->setDirection(Scroll->widget()->width() < ChartsSideBySide
                                  ? QBoxLayout::TopToBottom
                                  : QBoxLayout::LeftToRight);
    if ((watched == RatesChart || watched == PicksChart) && event->type() == QEvent::Resize)
        QMetaObject::invokeMethod(this, &ClassTab::FitChartLabels, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void ClassTab::ShowLook(ClassFolderLook found)
{
    // A folder that is away for a while, as a share in a network drop: the class view of the
    // last read stays, to be saved and printed, until the folder is back.
    const bool hadGames = !shown_.Summary.Games.empty() || !shown_.Summary.OtherList.empty();
    away_ = !found.Folder.isEmpty() && found.Folder == shown_.Folder &&
            found.Read.State != ClassFolderRead::Folder::Read && hadGames &&
            (away_ || shown_.Read.State == ClassFolderRead::Folder::Read);
    if (away_) {
        found.Summary = std::move(shown_.Summary);
        found.Read = shown_.Read;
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
        found.Summary = std::move(shown_.Summary);
    } else if (!sameGames) {
        Model->SetGames({}, {});
    }
    shown_ = std::move(found);
    if (!away_ && shown_.Read.State == ClassFolderRead::Folder::Read)
        readAt_ = QDateTime::currentDateTime();
    const ClassFolderLook& look = shown_;
    FolderLabel->setText(look.Folder.isEmpty() ? QStringLiteral("keiner")
                                               : QDir::toNativeSeparators(look.Folder));
    FolderLabel->setToolTip(QDir::toNativeSeparators(look.Folder));
    EndButton->setEnabled(!look.Folder.isEmpty());

    QStringList& notes = notes_;
    notes.clear();
    const QString folder = QDir::toNativeSeparators(look.Folder);
    const ClassFolderRead& read = look.Read;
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
        FillTable();
        FillCharts();
    }
    const bool any = !look.Summary.Games.empty() || !look.Summary.OtherList.empty();
    SaveButton->setEnabled(any);
    PrintButton->setEnabled(any);
}

void ClassTab::ShowNotes()
{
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

const ClassCounts& ClassTab::Counts() const
{
    return BestOnly->isChecked() ? shown_.Summary.Best : shown_.Summary.All;
}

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
    bestShown_ = true;
    ShowSentences();
}

void ClassTab::BestOnlyToggled()
{
    FillTable();
    FillCharts();
    ShowSentences();
    ShowPredictions();
}

void ClassTab::ShowPredictions()
{
    Predictions->Show(shown_.Folder,
                      BestOnly->isChecked() ? shown_.Summary.PlayersBest : shown_.Summary.Games,
                      list_);
}

void ClassTab::FillTable()
{
    const ClassSummary& summary = shown_.Summary;
    Model->SetGames(BestOnly->isChecked() ? summary.PlayersBest : summary.Games, summary.OtherList);
    FitColumns();
}

void ClassTab::FitColumns()
{
    if (fitting_)
        return;
    fitting_ = true;
    QHeaderView* header = Table->horizontalHeader();
    const QFontMetrics metrics = Table->fontMetrics();
    const int padding = 2 * metrics.horizontalAdvance(QLatin1Char(' ')) + 4;
    std::array<int, ColumnTotal> full{};
    for (int column = 0; column < ColumnTotal; ++column)
        full[std::size_t(column)] = header->sectionSizeHint(column);
    // Numbers and times at the width of their longest text, found in all rows; the texts from
    // the rows the view samples.
    const auto widest = [&](auto&& member) {
        std::size_t most = 0;
        const std::string* longest = nullptr;
        const auto look = [&](std::span<const ClassGame> games) {
            for (const ClassGame& game : games)
                if (member(game).size() >= most) {
                    most = member(game).size();
                    longest = &member(game);
                }
        };
        look(BestOnly->isChecked() ? std::span<const ClassGame>(shown_.Summary.PlayersBest)
                                   : std::span<const ClassGame>(shown_.Summary.Games));
        look(shown_.Summary.OtherList);
        // Digits are as wide as each other in the usual fonts; a digit more for the others.
        return longest ? metrics.horizontalAdvance(Text(*longest) + QLatin1Char('0')) + padding : 0;
    };
    const auto fit = [&](int column, int width) {
        full[std::size_t(column)] = std::max(full[std::size_t(column)], width);
    };
    fit(MColumn, widest([](const ClassGame& g) -> const std::string& { return g.m; }));
    fit(CColumn, widest([](const ClassGame& g) -> const std::string& { return g.c; }));
    fit(VColumn, widest([](const ClassGame& g) -> const std::string& { return g.v; }));
    fit(RateColumn, widest([](const ClassGame& g) -> const std::string& { return g.Rate; }));
    // The times as shown: of today without the date.
    for (const auto& games :
         {BestOnly->isChecked() ? std::span<const ClassGame>(shown_.Summary.PlayersBest)
                                : std::span<const ClassGame>(shown_.Summary.Games),
          std::span<const ClassGame>(shown_.Summary.OtherList)})
        for (const ClassGame& game : games)
            fit(TimeColumn, metrics.horizontalAdvance(ShownTime(game)) + padding);
    const std::array<int, 6> texts = {NameColumn,
                                      FirstMeasureColumn,
                                      FirstMeasureColumn + 1,
                                      FirstMeasureColumn + 2,
                                      FirstMeasureColumn + 3,
                                      ListColumnIndex};
    for (const int column : texts)
        fit(column, static_cast<QAbstractItemView*>(Table)->sizeHintForColumn(column));

    // The texts share what the numbers leave, each up to its full width; none narrower than a
    // few letters.
    int room = Table->viewport()->width();
    for (int column = 0; column < ColumnTotal; ++column)
        if (std::find(texts.begin(), texts.end(), column) == texts.end())
            room -= full[std::size_t(column)];
    const int least = LeastColumnWidth(metrics);
    std::array<int, ColumnTotal> widths = full;
    int wanted = 0;
    for (const int column : texts)
        wanted += full[std::size_t(column)];
    if (wanted > room) {
        for (const int column : texts)
            widths[std::size_t(column)] = std::min(full[std::size_t(column)], least);
        int left = room;
        for (const int column : texts)
            left -= widths[std::size_t(column)];
        while (left > 0) {
            int growing = 0;
            for (const int column : texts)
                growing += widths[std::size_t(column)] < full[std::size_t(column)] ? 1 : 0;
            if (growing == 0)
                break;
            const int share = std::max(1, left / growing);
            for (const int column : texts) {
                const int more = std::min(
                    {share, left, full[std::size_t(column)] - widths[std::size_t(column)]});
                if (more > 0) {
                    widths[std::size_t(column)] += more;
                    left -= more;
                }
            }
        }
    } else {
        // Room to spare on a wide screen: the name's and the measures' columns share it.
        for (int column = NameColumn; column < FirstMeasureColumn + 4; ++column)
            widths[std::size_t(column)] += (room - wanted) / 5;
    }
    for (int column = 0; column < ColumnTotal; ++column)
        Table->setColumnWidth(column, widths[std::size_t(column)]);
    // A measure's column too narrow for "Maßnahme 1" keeps its number in a shorter header, the
    // whole one in the header's tooltip.
    for (int pick = 1; pick <= 4; ++pick) {
        const int column = FirstMeasureColumn + pick - 1;
        QString shown = QString::number(pick);
        for (const QString& form :
             {QStringLiteral("Maßnahme %1"), QStringLiteral("Maßn. %1"), QStringLiteral("M. %1")})
            if (metrics.horizontalAdvance(form.arg(pick)) + padding <=
                widths[std::size_t(column)]) {
                shown = form.arg(pick);
                break;
            }
        Model->SetShownHeader(column, shown == Model->Headers()[column] ? QString() : shown);
    }
    fitting_ = false;
}

void ClassTab::FillCharts()
{
    const ClassSummary& summary = shown_.Summary;
    const ClassCounts& counts = Counts();
    QBarSet* picks = picks_->barSets().constFirst();
    picks->remove(0, picks->count());
    QStringList numbers;
    QStringList spoken;
    QStringList legend;
    QList<qreal> values;
    int most = 0;
    for (int n = 1; n <= MeasureCount; ++n) {
        const int count = counts.Picks[std::size_t(n - 1)];
        values << count;
        numbers << QString::number(n);
        const QString name = Text(summary.MeasureNames[std::size_t(n - 1)]);
        spoken << QStringLiteral("%1: %2").arg(name).arg(count);
        if (!name.isEmpty())
            legend << QStringLiteral("%1 %2").arg(n).arg(name);
        most = std::max(most, count);
    }
    picks->append(values);
    picksAxis_->setCategories(numbers);
    // Eighteen numbers of two digits beside each other: a smaller font, and never cut to "…"
    // (the chart would cut them though they fit).
    QFont small = picksAxis_->labelsFont();
    small.setPixelSize(9);
    picksAxis_->setLabelsFont(small);
    picksAxis_->setTruncateLabels(false);
    ScaleCounts(picksCount_, most);
    PicksChart->setAccessibleDescription(spoken.join(QStringLiteral(", ")));
    PicksLegend->setText(legend.join(QStringLiteral(" · ")));
    PicksLegend->setVisible(!legend.isEmpty());

    QBarSet* rates = rates_->barSets().constFirst();
    rates->remove(0, rates->count());
    QStringList ranges;
    spoken.clear();
    values.clear();
    most = 0;
    const std::vector<RateBin> bins =
        RateBins(BestOnly->isChecked() ? summary.PlayersBest : summary.Games);
    const QChar separator = QLatin1Char(decimalSeparator_);
    const auto number = [separator](double value) {
        return NumberText(value).replace(QLatin1Char('.'), separator);
    };
    for (const RateBin& bin : bins) {
        values << bin.Games;
        ranges << QStringLiteral("%1–%2").arg(number(bin.From), number(bin.From + bin.Width));
        spoken << QStringLiteral("%1 bis unter %2 %: %3")
                      .arg(number(bin.From), number(bin.From + bin.Width))
                      .arg(bin.Games);
        most = std::max(most, bin.Games);
    }
    rates->append(values);
    ratesAxis_->setCategories(ranges.isEmpty() ? QStringList(QStringLiteral("–")) : ranges);
    ratesAxis_->setTitleText(QStringLiteral("Profitrate in %"));
    // Ranges such as "20–25" in full, as the numbers of the other chart.
    ratesAxis_->setLabelsFont(small);
    ratesAxis_->setTruncateLabels(false);
    ScaleCounts(ratesCount_, most);
    RatesChart->setAccessibleDescription(spoken.isEmpty() ? QStringLiteral("noch kein Spiel")
                                                          : spoken.join(QStringLiteral(", ")));
    // Once the charts are laid out anew with the new labels.
    QMetaObject::invokeMethod(this, &ClassTab::FitChartLabels, Qt::QueuedConnection);
}

void ClassTab::FitChartLabels()
{
    for (auto [view, axis] :
         {std::pair{PicksChart, picksAxis_}, std::pair{RatesChart, ratesAxis_}}) {
        const QStringList labels = axis->categories();
        if (labels.isEmpty())
            continue;
        const QFontMetrics metrics(axis->labelsFont());
        int widest = 0;
        for (const QString& label : labels)
            widest = std::max(widest, metrics.horizontalAdvance(label));
        // A little room between two labels; the plot's width is shared by the bars.
        const qreal room = view->chart()->plotArea().width() / labels.size();
        const int angle = widest + metrics.horizontalAdvance(QLatin1Char(' ')) > room ? -90 : 0;
        if (axis->labelsAngle() != angle)
            axis->setLabelsAngle(angle);
    }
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
    auto opened = std::make_shared<bool>(false);
    const auto open = [this, opened](const QString& start) {
        if (std::exchange(*opened, true))
            return;
        OpenChooser(start);
    };
    QTimer::singleShot(EndWait, this, [open] { open(QDir::homePath()); });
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
    choosing_ = false;
    ChooseButton->setEnabled(true);
    if (!chosen)
        return;
    SetClassFolder(dialog.selectedFiles().constFirst());
    Refresh();
}

void ClassTab::EndClick()
{
    // The games of this run not yet in the folder are written first; where the folder does not
    // take them, the student decides, as at the program's end.
    FinishClassGames();
    SetClassFolder({});
    Refresh();
}

std::vector<ClassGame> ClassTab::ShownGames() const
{
    const ClassSummary& summary = shown_.Summary;
    std::vector<ClassGame> games = BestOnly->isChecked() ? summary.PlayersBest : summary.Games;
    games.insert(games.end(), summary.OtherList.begin(), summary.OtherList.end());
    return games;
}

QString ClassTab::SaveFileName()
{
    return QStringLiteral("Klasse %1.csv")
        .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

void ClassTab::SaveClick()
{
    const std::vector<ClassGame> games = ShownGames();
    if (games.empty())
        return;
    const QString file = Dialogs::SaveCsv(this, QStringLiteral("Klasse speichern"), SaveFolder(),
                                          SaveFileName(), ClassGamesCsv(games));
    if (!file.isEmpty())
        emit savedIn(QFileInfo(file).absolutePath());
}

QString ClassTab::SaveFolder() const
{
    return saveFolder_.isEmpty() ? QDir::currentPath() : saveFolder_;
}

PrintedTable ClassTab::Printout()
{
    PrintedTable printout;
    const QString name = QFileInfo(shown_.Folder).fileName();
    printout.Title =
        QStringLiteral("Klasse %1 – Stand %2")
            .arg(name, readAt_.isValid() ? readAt_.toString(QStringLiteral("dd.MM.yyyy HH:mm"))
                                         : QStringLiteral("–"));
    if (BestOnly->isChecked())
        printout.Paragraphs << QStringLiteral("Nur das beste Spiel je Spieler.");
    for (const QString& line : Sentences->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        printout.Paragraphs << line;
    // The class's guesses, where it guessed, as the tab shows them.
    if (Predictions->Guesses->isVisibleTo(this))
        for (const QString& line :
             Predictions->Guesses->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            printout.Paragraphs << line;
    // The columns in the order the header shows them, the rows as sorted there.
    const QHeaderView* header = Table->horizontalHeader();
    QList<int> columns;
    for (int visual = 0; visual < ColumnTotal; ++visual)
        columns << header->logicalIndex(visual);
    for (const int column : columns) {
        printout.Headers << ClassGamesModel::Headers()[column];
        printout.Numbers << ClassGamesModel::IsNumberColumn(column);
    }
    const int rows = std::min(Sorted->rowCount(), MaxPrintedRows);
    for (int row = 0; row < rows; ++row) {
        QStringList cells;
        for (const int column : columns)
            cells << Sorted->index(row, column).data().toString();
        printout.Rows << cells;
        printout.Grey << Sorted->index(row, 0).data(ClassGamesModel::OtherListRole).toBool();
    }
    if (Sorted->rowCount() > rows)
        printout.Footer =
            QStringLiteral("… und %1 weitere Spiele, die nicht gedruckt sind. Alle Spiele "
                           "speichert „Klasse speichern…“.")
                .arg(QLocale(decimalSeparator_ == ',' ? QLocale::German : QLocale::English)
                         .toString(qlonglong(Sorted->rowCount() - rows)));
    // The charts as the tab shows them, at twice their size for a sharper print.
    for (QChartView* chart : {PicksChart, RatesChart}) {
        QImage image(chart->size() * 2, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        chart->render(&painter, QRectF(image.rect()));
        painter.end();
        printout.Charts << image;
    }
    printout.ChartNotes << PicksLegend->text() << QString();
    return printout;
}

void ClassTab::PrintClick()
{
    const PrintedTable printout = Printout();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Klasse"));
    printer.setPageOrientation(PrintOrientation(printout));
    // Printed to a file, it goes where the other saves go; a printer the system has stays the
    // one the dialog offers first.
    const QPrinter::OutputFormat format = printer.outputFormat();
    printer.setOutputFileName(
        QDir(SaveFolder())
            .filePath(QFileInfo(SaveFileName()).completeBaseName() + QStringLiteral(".pdf")));
    printer.setOutputFormat(format);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Klasse drucken"));
    if (Dialogs::Exec(dialog) != QDialog::Accepted)
        return;
    if (!PrintTable(printer, printout) || printer.printerState() == QPrinter::Error) {
        Dialogs::ShowError(QStringLiteral("Das Drucken ist fehlgeschlagen. Prüfe den Drucker "
                                          "oder wähle eine PDF-Datei"));
        return;
    }
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        emit savedIn(QFileInfo(printer.outputFileName()).absolutePath());
}
