#include "class_tab.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBoxLayout>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QTextDocument>
#include <QTimer>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <exception>

#include "results/class_predictions_panel.h"
#include "shell/application.h"
#include "shell/class_session.h"
#include "shell/dialogs.h"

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
        const std::string path = QFile::encodeName(folder).toStdString();
        look.Read = layer.Read(path, &cache);
        look.Writable = look.Read.State == ClassFolderRead::Folder::Read && layer.Writable(path);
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
            return Text(game.Name);
        case MColumn:
            return Text(game.m);
        case CColumn:
            return Text(game.c);
        case VColumn:
            return Text(game.v);
        case RateColumn:
            return Text(game.Rate);
        case TimeColumn:
            return Text(game.Time);
        case ListColumnIndex:
            return (other ? QStringLiteral("andere Liste: ") : QString()) + Text(game.ListKind) +
                   QLatin1Char(' ') + Text(game.ListFingerprint);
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
    case Qt::ToolTipRole:
        if (other)
            return QStringLiteral("Mit einer anderen Maßnahmenliste gespielt: nicht mit den "
                                  "übrigen Spielen vergleichbar");
        return {};
    default:
        return {};
    }
}

QVariant ClassGamesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < ColumnTotal)
        return Headers()[section];
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return QAbstractTableModel::headerData(section, orientation, role);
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
    Table = new QTableView(this);
    Table->setObjectName(QStringLiteral("ClassGames"));
    Table->setAccessibleName(QStringLiteral("Spiele der Klasse"));
    Table->setModel(Model);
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
    RatesChart =
        makeChart(QStringLiteral("RatesChart"), QStringLiteral("Spiele je Profitrate in %"), rates_,
                  ratesAxis_, ratesCount_);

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
    auto* charts = new QHBoxLayout;
    charts->addWidget(PicksChart);
    charts->addWidget(RatesChart);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BestOnly);
    buttons->addStretch(1);
    buttons->addWidget(SaveButton);
    buttons->addWidget(PrintButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(folderRow);
    layout->addWidget(Notes);
    layout->addWidget(Table, 1);
    layout->addWidget(Sentences);
    // --- The class's guesses (see class_predictions_panel.h) ---
    Predictions = new ClassPredictionsPanel(this);
    layout->addWidget(Predictions);
    // --- end of the class's guesses ---
    layout->addLayout(charts);
    layout->addLayout(buttons);
    setTabOrder(ChooseButton, EndButton);
    setTabOrder(EndButton, Table);
    setTabOrder(Table, BestOnly);
    setTabOrder(BestOnly, SaveButton);
    setTabOrder(SaveButton, PrintButton);

    poll_ = new QTimer(this);
    poll_->setInterval(PollInterval);
    connect(poll_, &QTimer::timeout, this, &ClassTab::Refresh);
    ConnectHandler(ChooseButton, &QPushButton::clicked, this, &ClassTab::ChooseClick);
    ConnectHandler(EndButton, &QPushButton::clicked, this, &ClassTab::EndClick);
    ConnectHandler(SaveButton, &QPushButton::clicked, this, &ClassTab::SaveClick);
    ConnectHandler(PrintButton, &QPushButton::clicked, this, &ClassTab::PrintClick);
    connect(BestOnly, &QCheckBox::toggled, this, &ClassTab::FillTable);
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
    RunOffWindowThread<ClassFolderLook>(
        this,
        [folder = ClassFolder(), list = list_, separator = decimalSeparator_, layer = ClassFiles(),
         cache = cache_] { return Look(folder, list, separator, layer, *cache); },
        [this](ClassFolderLook look) {
            reading_ = false;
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

void ClassTab::ShowLook(ClassFolderLook found)
{
    // The table shows the summary held here: where the games are the same, it stays as it is.
    const bool sameGames = found.Folder == shown_.Folder && found.Read.State == shown_.Read.State &&
                           found.Summary.Games == shown_.Summary.Games &&
                           found.Summary.OtherList == shown_.Summary.OtherList &&
                           found.Summary.Sentences == shown_.Summary.Sentences &&
                           Model->rowCount() > 0;
    if (sameGames) {
        found.Summary = std::move(shown_.Summary);
    } else {
        Model->SetGames({}, {});
    }
    shown_ = std::move(found);
    const ClassFolderLook& look = shown_;
    FolderLabel->setText(look.Folder.isEmpty() ? QStringLiteral("keiner")
                                               : QDir::toNativeSeparators(look.Folder));
    FolderLabel->setToolTip(QDir::toNativeSeparators(look.Folder));
    EndButton->setEnabled(!look.Folder.isEmpty());

    QStringList notes;
    const QString folder = QDir::toNativeSeparators(look.Folder);
    const ClassFolderRead& read = look.Read;
    if (look.Folder.isEmpty())
        notes << QStringLiteral("Noch kein Klassenordner gewählt. Wähle mit \"Ordner wählen…\" "
                                "einen Ordner, den alle Computer der Klasse erreichen.");
    else if (read.State == ClassFolderRead::Folder::Missing)
        notes << QStringLiteral("Der Klassenordner \"%1\" ist nicht erreichbar. Prüfe die "
                                "Verbindung zum Netzwerk. Deine Spiele gehen nicht verloren: Sie "
                                "werden geschrieben, sobald der Ordner wieder da ist.")
                     .arg(folder);
    else if (read.State == ClassFolderRead::Folder::Unreadable)
        notes << QStringLiteral("Der Klassenordner \"%1\" kann nicht gelesen werden. Prüfe die "
                                "Rechte des Ordners.")
                     .arg(folder);
    else if (!look.Writable)
        notes << QStringLiteral("In den Klassenordner \"%1\" kann nicht geschrieben werden. "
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
    if (read.SkippedRows > 0)
        notes << Counted(read.SkippedRows, QStringLiteral("1 unlesbare Zeile wurde übersprungen."),
                         QStringLiteral("%1 unlesbare Zeilen wurden übersprungen."));
    if (!look.Summary.OtherList.empty())
        notes << Counted(int(look.Summary.OtherList.size()),
                         QStringLiteral("1 Spiel wurde mit einer anderen Maßnahmenliste gespielt; "
                                        "es steht grau am Ende der Tabelle."),
                         QStringLiteral("%1 Spiele wurden mit einer anderen Maßnahmenliste "
                                        "gespielt; sie stehen grau am Ende der Tabelle."));
    Notes->setText(notes.join(QLatin1Char(' ')));
    Notes->setVisible(!notes.isEmpty());

    QStringList sentences;
    for (const std::string& sentence : look.Summary.Sentences)
        sentences << Text(sentence);
    Sentences->setText(look.Folder.isEmpty() ? QString() : sentences.join(QLatin1Char('\n')));
    // --- The class's guesses ---
    Predictions->Show(look.Folder, look.Summary.Games, list_);
    // --- end of the class's guesses ---
    if (!sameGames) {
        FillTable();
        FillCharts();
    }
    const bool any = !look.Summary.Games.empty() || !look.Summary.OtherList.empty();
    SaveButton->setEnabled(any);
    PrintButton->setEnabled(any);
}

void ClassTab::FillTable()
{
    const ClassSummary& summary = shown_.Summary;
    Model->SetGames(BestOnly->isChecked() ? summary.PlayersBest : summary.Games, summary.OtherList);
    // Fitted to the first games shown, then left as they are (and as the user dragged them).
    if (!columnsFitted_ && Model->rowCount() > 0) {
        Table->resizeColumnsToContents();
        columnsFitted_ = true;
    }
}

void ClassTab::FillCharts()
{
    const ClassSummary& summary = shown_.Summary;
    QBarSet* picks = picks_->barSets().constFirst();
    picks->remove(0, picks->count());
    QStringList numbers;
    QStringList spoken;
    QList<qreal> values;
    int most = 0;
    for (int n = 1; n <= MeasureCount; ++n) {
        const int count = summary.Picks[std::size_t(n - 1)];
        values << count;
        numbers << QString::number(n);
        spoken << QStringLiteral("%1: %2")
                      .arg(Text(summary.MeasureNames[std::size_t(n - 1)]))
                      .arg(count);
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

    QBarSet* rates = rates_->barSets().constFirst();
    rates->remove(0, rates->count());
    QStringList ranges;
    spoken.clear();
    values.clear();
    most = 0;
    const std::vector<RateBin> bins = RateBins(summary.Games);
    for (const RateBin& bin : bins) {
        values << bin.Games;
        ranges << NumberText(bin.From);
        spoken << QStringLiteral("%1 bis unter %2 %: %3")
                      .arg(NumberText(bin.From), NumberText(bin.From + bin.Width))
                      .arg(bin.Games);
        most = std::max(most, bin.Games);
    }
    rates->append(values);
    ratesAxis_->setCategories(ranges.isEmpty() ? QStringList(QStringLiteral("–")) : ranges);
    ScaleCounts(ratesCount_, most);
    RatesChart->chart()->setTitle(
        bins.empty() ? QStringLiteral("Spiele je Profitrate in %")
                     : QStringLiteral("Spiele je Profitrate in % (ab dem Wert, je %1)")
                           .arg(NumberText(bins.front().Width)));
    RatesChart->setAccessibleDescription(spoken.isEmpty() ? QStringLiteral("noch kein Spiel")
                                                          : spoken.join(QStringLiteral(", ")));
}

void ClassTab::ChooseClick()
{
    QFileDialog dialog(this, QStringLiteral("Klassenordner wählen"),
                       ClassFolder().isEmpty() ? QDir::homePath() : ClassFolder());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (Dialogs::Exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    SetClassFolder(dialog.selectedFiles().constFirst());
    Refresh();
}

void ClassTab::EndClick()
{
    SetClassFolder({});
    Refresh();
}

void ClassTab::SaveClick()
{
    const ClassSummary& summary = shown_.Summary;
    std::vector<ClassGame> games = summary.Games;
    games.insert(games.end(), summary.OtherList.begin(), summary.OtherList.end());
    if (games.empty())
        return;
    Dialogs::SaveCsv(this, QStringLiteral("Klasse speichern"), QDir::homePath(),
                     QStringLiteral("klasse.csv"), ClassGamesCsv(games));
}

QString ClassTab::PrintHtml() const
{
    QString html = QStringLiteral("<h2>Klasse: %1</h2>")
                       .arg(QFileInfo(shown_.Folder).fileName().toHtmlEscaped());
    for (const std::string& sentence : shown_.Summary.Sentences)
        html += QStringLiteral("<p>%1</p>").arg(Text(sentence).toHtmlEscaped());
    html += QStringLiteral("<p><img src=\"picks.png\" width=\"300\"> "
                           "<img src=\"rates.png\" width=\"300\"></p>");
    html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\"><tr>");
    for (const QString& header : ClassGamesModel::Headers())
        html += QStringLiteral("<th>%1</th>").arg(header.toHtmlEscaped());
    html += QStringLiteral("</tr>");
    const int rows = std::min(Model->rowCount(), MaxPrintedRows);
    for (int row = 0; row < rows; ++row) {
        html += QStringLiteral("<tr>");
        for (int column = 0; column < Model->columnCount(); ++column) {
            const QModelIndex index = Model->index(row, column);
            const bool right = column >= MColumn && column <= RateColumn;
            const bool other = std::size_t(row) >= Model->OtherListFrom();
            html += QStringLiteral("<td align=\"%1\">%2%3%4</td>")
                        .arg(right ? QStringLiteral("right") : QStringLiteral("left"),
                             other ? QStringLiteral("<i>") : QString(),
                             index.data().toString().toHtmlEscaped(),
                             other ? QStringLiteral("</i>") : QString());
        }
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    if (Model->rowCount() > rows)
        html += QStringLiteral("<p>… und %1 weitere Spiele, die nicht gedruckt sind. Alle Spiele "
                               "speichert \"Klasse speichern…\".</p>")
                    .arg(Model->rowCount() - rows);
    return html;
}

void ClassTab::PrintClick()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Klasse"));
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Klasse drucken"));
    if (Dialogs::Exec(dialog) != QDialog::Accepted)
        return;
    QTextDocument document;
    for (const auto& [chart, name] :
         {std::pair{PicksChart, "picks.png"}, std::pair{RatesChart, "rates.png"}}) {
        QImage image(chart->size() * 2, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        chart->render(&painter, QRectF(image.rect()));
        painter.end();
        document.addResource(QTextDocument::ImageResource, QUrl(QString::fromLatin1(name)), image);
    }
    document.setHtml(PrintHtml());
    document.print(&printer);
    if (printer.printerState() == QPrinter::Error)
        Dialogs::ShowError(QStringLiteral("Das Drucken ist fehlgeschlagen. Prüfe den Drucker "
                                          "oder wähle eine PDF-Datei"));
}
