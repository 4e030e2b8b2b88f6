#include "results_window.h"

#include <QAbstractTextDocumentLayout>
#include <QBoxLayout>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocument>
#include <QTimer>
#include <QValueAxis>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <exception>

#include "analysis/analysis.h"
#include "analysis/ratios.h"
#include "analysis/result_table.h"
#include "analysis/verdict.h"
#include "editor/list_check_window.h"
#include "measures/file_system.h"
#include "results/class_predictions_panel.h"
#include "results/class_tab.h"
#include "shell/application.h"
#include "shell/class_session.h"
#include "shell/dialogs.h"
#include "shell/prediction_switch.h"

namespace {

const QString DefaultFileName = QString::fromLatin1(GamesFileName);

QTableWidget* MakeTable(QWidget* parent, const QString& name, const QStringList& headers)
{
    auto* table = new QTableWidget(0, int(headers.size()), parent);
    table->setObjectName(name);
    table->setAccessibleName(name);
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setTabKeyNavigation(false); // Tab leaves the table; the arrow keys move in it
    table->setWordWrap(false);
    return table;
}

// A cell a screen reader reads with its column: "Profitrate: 35,29 %".
QTableWidgetItem* Cell(const QString& text, const QString& header, bool number)
{
    auto* item = new QTableWidgetItem(text);
    item->setData(Qt::AccessibleTextRole,
                  text.isEmpty() ? header + QStringLiteral(": leer") : header + ": " + text);
    item->setTextAlignment(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    return item;
}

// The columns of "Alle Spiele" that hold the measures' names, which wrap where room is short.
constexpr int FirstMeasureColumn = 1;
constexpr int LastMeasureColumn = 4;
constexpr int TimeColumn = 11;
// The narrowest a wrapped name column gets: "Maßnahme 1" and a short word.
constexpr int NarrowestNameColumn = 90;
// The results window's size where the screen has room for it, and the narrowest it gets beside
// the game window.
constexpr QSize DefaultSize(760, 640);
constexpr int NarrowestWidth = 520;
// How long after the window is shown its frame is looked at once more.
constexpr int FrameKnownWait = 500; // milliseconds
// What stays between the results window and the part of the game window it must leave free.
constexpr int FreeMargin = 4;
// What a cell adds to its text's width: the margins on both sides.
constexpr int CellPadding = 12;

// What a cell of "Alle Spiele" sorts by: the number itself, not its text; the order of play for
// the time. A cell without a number ("–") sorts before every number.
constexpr int SortKeyRole = Qt::UserRole + 1;

// A cell of "Alle Spiele", sorted by its key where it has one, else by its text as the user's
// language orders it ("Ärger" before "Zeit").
class GameCell : public QTableWidgetItem
{
public:
    using QTableWidgetItem::QTableWidgetItem;
    bool operator<(const QTableWidgetItem& other) const override
    {
        const QVariant mine = data(SortKeyRole);
        const QVariant theirs = other.data(SortKeyRole);
        if (mine.isValid() || theirs.isValid())
            return !mine.isValid() ? theirs.isValid()
                                   : theirs.isValid() && mine.toDouble() < theirs.toDouble();
        return QString::localeAwareCompare(text(), other.text()) < 0;
    }
};

// The verdict, sized by the window (FitVerdict) and never by a layout. A selectable label lays
// its whole text out anew for each size it works out, several times over, and once more when it
// is painted; this one lays it out once for a width, and paints that layout until the text is
// selected or the label has the focus, where the label's own selectable text takes over.
class VerdictText : public QLabel
{
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override { return {}; }
    QSize sizeHint() const override { return size(); }
    int heightForWidth(int width) const override
    {
        const QMargins margins = contentsMargins();
        const QTextDocument& document = LaidOut(width - margins.left() - margins.right());
        return int(std::ceil(document.size().height())) + margins.top() + margins.bottom();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (hasFocus() || hasSelectedText()) {
            QLabel::paintEvent(event);
            return;
        }
        const QRect area = contentsRect();
        QPainter painter(this);
        painter.translate(area.topLeft());
        painter.setClipRect(QRect(QPoint(), area.size()));
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette = palette();
        context.palette.setColor(QPalette::Text, palette().color(foregroundRole()));
        context.clip = QRectF(event->rect().translated(-area.topLeft()));
        LaidOut(area.width()).documentLayout()->draw(&painter, context);
    }

private:
    const QTextDocument& LaidOut(int width) const
    {
        if (width != laidOutWidth_ || text() != laidOutText_ || font() != laidOutFont_) {
            // The width and the font first, so that the text is laid out once.
            document_.clear();
            document_.setDefaultFont(font());
            document_.setDocumentMargin(0);
            QTextOption option(alignment());
            option.setWrapMode(QTextOption::WordWrap);
            document_.setDefaultTextOption(option);
            document_.setTextWidth(width);
            document_.setPlainText(text());
            laidOutWidth_ = width;
            laidOutText_ = text();
            laidOutFont_ = font();
        }
        return document_;
    }

    mutable QTextDocument document_;
    mutable int laidOutWidth_ = -1;
    mutable QString laidOutText_;
    mutable QFont laidOutFont_;
};

QStringList Headers(const auto& columns)
{
    QStringList headers;
    for (const char* column : columns)
        headers << QString::fromUtf8(column);
    return headers;
}

// The words for the two ratios on their column headers.
void ExplainRatios(QTableWidget* table)
{
    for (int column = 0; column < table->columnCount(); ++column) {
        QTableWidgetItem* header = table->horizontalHeaderItem(column);
        if (header->text().startsWith(QStringLiteral("m/v")))
            header->setToolTip(
                QStringLiteral("Mehrwertrate m/v: der Mehrwert in Prozent des Lohns"));
        else if (header->text().startsWith(QStringLiteral("c/v")))
            header->setToolTip(
                QStringLiteral("Organische Zusammensetzung c/v: Euro Kapital für Maschinen und "
                               "Material je Euro Lohn"));
    }
}

} // namespace

ResultsWindow::ResultsWindow(QWidget* parent) : ResultsView(parent, Qt::Window)
{
    setObjectName(QStringLiteral("ResultsWindow"));
    setWindowTitle(QStringLiteral("Auswertung"));
    // Closing this window never ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(DefaultSize);

    Tabs = new QTabWidget(this);
    Tabs->setObjectName(QStringLiteral("Tabs"));

    auto* gamePage = new QWidget(Tabs);
    Table = MakeTable(gamePage, QStringLiteral("Verlauf des Spiels"), Headers(ResultColumns));
    Table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Room for the start and four picks, no scroll bar and no empty row.
    Table->setMinimumHeight(Table->horizontalHeader()->sizeHint().height() +
                            5 * Table->verticalHeader()->defaultSectionSize() +
                            2 * Table->frameWidth());
    Table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Table->setFixedHeight(Table->minimumHeight());
    ExplainRatios(Table);

    auto* chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setMargins(QMargins(4, 4, 4, 4));
    Chart = new QChartView(chart, gamePage);
    Chart->setObjectName(QStringLiteral("Chart"));
    Chart->setRenderHint(QPainter::Antialiasing);
    Chart->setMinimumHeight(190);
    MakeChart();
    // A picture, not a control: Tab passes it by (a graphics view would keep Tab for itself).
    Chart->setFocusPolicy(Qt::NoFocus);

    VerdictLabel = new VerdictText(gamePage);
    VerdictLabel->setObjectName(QStringLiteral("Verdict"));
    VerdictLabel->setTextFormat(Qt::PlainText);
    VerdictLabel->setWordWrap(true);
    VerdictLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Reached with Tab, so it can be read and selected from the keyboard.
    VerdictLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    VerdictLabel->setFocusPolicy(Qt::StrongFocus);
    // A fixed height, so a verdict of another length does not lay out the chart anew; a longer
    // one scrolls. The label is sized here (FitVerdict), not by the area: a selectable label lays
    // its whole text out anew for every width it is asked about, and a resizable area asks
    // dozens of times while the window is first laid out.
    verdictArea_ = new QScrollArea(gamePage);
    auto* verdictArea = verdictArea_;
    verdictArea->setObjectName(QStringLiteral("VerdictArea"));
    verdictArea->setWidget(VerdictLabel);
    verdictArea->setWidgetResizable(false);
    verdictArea->viewport()->installEventFilter(this);
    verdictArea->setFrameShape(QFrame::NoFrame);
    verdictArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The text itself takes the focus; the area is passed by.
    verdictArea->setFocusPolicy(Qt::NoFocus);
    verdictArea->setFixedHeight(14 * VerdictLabel->fontMetrics().lineSpacing());
    // The best set is told only when asked for, so that it spoils no later game.
    BestButton = new QPushButton(QStringLiteral("&Beste Auswahl zeigen"), gamePage);
    BestButton->setObjectName(QStringLiteral("BestButton"));
    BestButton->setToolTip(QStringLiteral("Die Maßnahmen der besten und der schlechtesten "
                                          "Auswahl nennen"));
    BestButton->setEnabled(false);

    ListLabel = new QLabel(gamePage);
    ListLabel->setObjectName(QStringLiteral("ListLabel"));
    ListLabel->setTextFormat(Qt::PlainText);
    ListCheckButton = new QPushButton(QStringLiteral("Liste &prüfen"), gamePage);
    ListCheckButton->setObjectName(QStringLiteral("ListCheckButton"));
    ListCheckButton->setToolTip(QStringLiteral("Zeigen, was diese Liste in allen Spielen bewirkt"));
    ListCheckButton->hide();

    auto* gameLayout = new QVBoxLayout(gamePage);
    gameLayout->addWidget(Table);
    gameLayout->addWidget(Chart, 1);
    gameLayout->addWidget(verdictArea);
    auto* bestRow = new QHBoxLayout;
    bestRow->addWidget(BestButton);
    bestRow->addStretch(1);
    bestRow->addWidget(ListLabel);
    bestRow->addWidget(ListCheckButton);
    gameLayout->addLayout(bestRow);
    Tabs->addTab(gamePage, QStringLiteral("Dieses Spiel"));

    GamesTable = MakeTable(Tabs, QStringLiteral("Alle Spiele"), Headers(FinishedGameColumns));
    // A click on a column's header sorts by it; at first the games come in the order played.
    GamesTable->horizontalHeader()->setSortIndicator(TimeColumn, Qt::AscendingOrder);
    GamesTable->setSortingEnabled(true);
    GamesTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Where the names cannot wrap narrow enough, the table scrolls sideways, smoothly.
    GamesTable->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    GamesTable->viewport()->installEventFilter(this);
    Tabs->addTab(GamesTable, QStringLiteral("Alle Spiele"));
    ExplainRatios(GamesTable);
    ClassPage = new ClassTab(Tabs);
    Tabs->addTab(ClassPage, QStringLiteral("Klasse"));

    SaveButton = new QPushButton(QStringLiteral("&Speichern…"), this);
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    SaveButton->setToolTip(QStringLiteral("Alle Spiele als CSV-Datei speichern"));
    PrintButton = new QPushButton(QStringLiteral("&Drucken…"), this);
    PrintButton->setObjectName(QStringLiteral("PrintButton"));
    CloseButton = new QPushButton(QStringLiteral("Schließen"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    SaveStatus = new QLabel(this);
    SaveStatus->setObjectName(QStringLiteral("SaveStatus"));
    PredictionsSwitch = new QCheckBox(QStringLiteral("&Vorhersage vor jeder Maßnahme"), this);
    PredictionsSwitch->setObjectName(QStringLiteral("PredictionsSwitch"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SaveButton);
    buttons->addWidget(PrintButton);
    buttons->addWidget(SaveStatus, 1);
    buttons->addWidget(PredictionsSwitch);
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Tabs, 1);
    layout->addLayout(buttons);

    // The focus follows the order of creation: the tabs, the page shown, then the buttons.

    ConnectHandler(SaveButton, &QPushButton::clicked, this, &ResultsWindow::SaveClick);
    ConnectHandler(PrintButton, &QPushButton::clicked, this, &ResultsWindow::PrintClick);
    ConnectHandler(BestButton, &QPushButton::clicked, this, &ResultsWindow::BestButtonClick);
    ConnectHandler(ListCheckButton, &QPushButton::clicked, this,
                   &ResultsWindow::ListCheckButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
    connect(Tabs, &QTabWidget::currentChanged, this, &ResultsWindow::TabChanged);
    connect(PredictionsSwitch, &QCheckBox::clicked, this, [this](bool on) {
        SetUserPredictions(on);
        UpdatePredictionsSwitch();
    });
    // The teacher's switch for the class shows on this window's switch at once.
    connect(ClassPage->Predictions, &ClassPredictionsPanel::classSwitchRead, this,
            &ResultsWindow::UpdatePredictionsSwitch);
    // One folder for every save and print to a file of the window.
    connect(ClassPage, &ClassTab::savedIn, this, &ResultsWindow::NoteSaveFolder);
    UpdatePredictionsSwitch();
    UpdatePrintButton();
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void ResultsWindow::ShowGame(const Game& game, const MeasureList& measures, const GameLog& games,
                             char decimalSeparator)
{
    decimalSeparator_ = decimalSeparator;
    const bool finished = game.Finished() && game.History().size() == 4;
    // What was saved last is told until the next game ends.
    if (games.Entries().size() != games_.size())
        SaveStatus->clear();
    // A game that has just ended is shown on its own tab, its best set hidden again.
    if (games.Entries().size() != games_.size() || !finished) {
        bestSetShown_ = false;
        if (finished)
            Tabs->setCurrentIndex(0);
    }
    games_ = games.Entries();
    gameFinished_ = finished && !games_.empty();
    const bool standard = IsStandardList(measures);
    ListLabel->setText(standard ? QStringLiteral("Gespielt mit der Standardliste")
                                : QStringLiteral("Gespielt mit einer eigenen Liste"));
    ListLabel->setToolTip(QStringLiteral("Fingerabdruck der Liste: %1")
                              .arg(QString::fromStdString(ListFingerprint(measures))));
    playedList_ = measures;
    ListCheckButton->setVisible(!standard);
    title_ = finished && !games_.empty() ? QStringLiteral("Auswertung: Spiel von %1")
                                               .arg(QString::fromUtf8(games_.back().Name).trimmed())
                                         : QStringLiteral("Auswertung");

    FillTable(game);
    FillChart(RateCourse(game));
    verdict_ = MakeVerdict(game, Analysis(measures, decimalSeparator), measures, decimalSeparator);
    ShowVerdict();
    FillGames();
    ClassPage->SetList(measures, decimalSeparator);
    UpdatePrintButton();
}

void ResultsWindow::ShowVerdict()
{
    QStringList lines;
    for (const std::string& line : verdict_.Lines(bestSetShown_))
        lines << QString::fromUtf8(line);
    VerdictLabel->setText(lines.join(QLatin1Char('\n')));
    verdictWidth_ = -1;
    FitVerdict();
    VerdictLabel->setAccessibleName(QStringLiteral("Bewertung"));
    VerdictLabel->setAccessibleDescription(lines.join(QLatin1Char(' ')));
    BestButton->setEnabled(!verdict_.BestSet.empty() && !bestSetShown_);
}

void ResultsWindow::BestButtonClick()
{
    if (verdict_.BestSet.empty())
        return;
    // The button goes grey: the focus moves on to the text that now holds the names.
    if (BestButton->hasFocus())
        VerdictLabel->setFocus();
    bestSetShown_ = true;
    ShowVerdict();
}

void ResultsWindow::ListCheckButtonClick()
{
    if (!listCheck_)
        listCheck_ = new ListCheckWindow(this);
    listCheck_->ShowCheck(playedList_, MeasureNames(playedList_), decimalSeparator_);
}

void ResultsWindow::FillTable(const Game& game)
{
    const auto rows = ResultRows(game, decimalSeparator_);
    const QStringList headers = Headers(ResultColumns);
    Table->setRowCount(int(rows.size()));
    for (int row = 0; row < int(rows.size()); ++row)
        for (int column = 0; column < int(headers.size()); ++column)
            Table->setItem(row, column,
                           Cell(QString::fromUtf8(rows[std::size_t(row)][std::size_t(column)]),
                                headers[column], column > 0));
    Table->resizeColumnsToContents();
}

void ResultsWindow::MakeChart()
{
    QChart* chart = Chart->chart();
    auto* start = new QLineSeries(chart);
    start->setName(QStringLiteral("Start: 20 %"));
    start->setPen(QPen(QColor(0x80, 0x80, 0x80), 1, Qt::DashLine));
    start->append(-0.5, Game::Start.Rate);
    start->append(4.5, Game::Start.Rate);
    course_ = new QLineSeries(chart);
    course_->setName(QStringLiteral("Profitrate"));
    course_->setPointsVisible(true);
    course_->setPen(QPen(QColor(0x00, 0x00, 0xFF), 2));
    chart->addSeries(start);
    chart->addSeries(course_);

    // Each point in the middle of its own stretch of the axis, which its label may fill.
    auto* picks = new QCategoryAxis(chart);
    picks->setLabelsPosition(QCategoryAxis::AxisLabelsPositionCenter);
    picks->setStartValue(-0.5);
    picks->append(QStringLiteral("Start"), 0.5);
    // Numbers under a title: "1. Maßnahme" four times over does not fit a narrow window.
    for (int pick = 1; pick <= 4; ++pick)
        picks->append(QStringLiteral("%1.").arg(pick), pick + 0.5);
    picks->setRange(-0.5, 4.5);
    picks->setTitleText(QStringLiteral("Maßnahme"));
    rateAxis_ = new QValueAxis(chart);
    rateAxis_->setTitleText(QStringLiteral("Profitrate in %"));
    rateAxis_->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(picks, Qt::AlignBottom);
    chart->addAxis(rateAxis_, Qt::AlignLeft);
    for (QLineSeries* series : {start, course_}) {
        series->attachAxis(picks);
        series->attachAxis(rateAxis_);
    }
    Chart->setAccessibleName(QStringLiteral("Verlauf der Profitrate"));
}

void ResultsWindow::FillChart(const std::vector<float>& rates)
{
    // Only the points and the range change: the chart keeps its series and axes.
    QList<QPointF> points;
    float low = 0;
    float high = Game::Start.Rate;
    QStringList spoken;
    for (std::size_t i = 0; i < rates.size(); ++i) {
        points << QPointF(double(i), double(rates[i]));
        low = std::min(low, rates[i]);
        high = std::max(high, rates[i]);
        spoken << QString::number(double(rates[i]), 'f', 2)
                      .replace(QLatin1Char('.'), QLatin1Char(decimalSeparator_));
    }
    course_->replace(points);
    rateAxis_->setRange(low, high + (high - low) * 0.1 + 1);
    rateAxis_->applyNiceNumbers();
    Chart->setAccessibleDescription(spoken.isEmpty() ? QStringLiteral("noch kein Spiel")
                                                     : spoken.join(QStringLiteral(" %, ")) +
                                                           QStringLiteral(" %"));
}

void ResultsWindow::FillGames()
{
    // Games only come at the end: the rows shown stay, unless the separator changed. Columns
    // are fitted once after filling, not with every cell; the table sorts once, after the new
    // rows are complete.
    if (gamesSeparator_ != decimalSeparator_ || GamesTable->rowCount() > int(games_.size())) {
        GamesTable->setRowCount(0);
        gamesSeparator_ = decimalSeparator_;
    }
    const int first = GamesTable->rowCount();
    if (first < int(games_.size())) {
        GamesTable->setSortingEnabled(false);
        const QStringList headers = Headers(FinishedGameColumns);
        GamesTable->setRowCount(int(games_.size()));
        for (int row = first; row < int(games_.size()); ++row) {
            const FinishedGame& game = games_[std::size_t(row)];
            const GameValues& values = game.Final;
            const std::array<std::optional<float>, 6> numbers = {
                values.m,
                values.c,
                values.v,
                values.Rate,
                SurplusValueRate(values.m, values.v),
                OrganicComposition(values.c, values.v)};
            const auto cells = FinishedGameCells(game, decimalSeparator_);
            for (int column = 0; column < int(cells.size()); ++column) {
                const QString text = QString::fromUtf8(cells[std::size_t(column)]);
                const bool number = column >= 5 && column <= 10;
                auto* item = new GameCell(text);
                item->setData(Qt::AccessibleTextRole,
                              text.isEmpty() ? headers[column] + QStringLiteral(": leer")
                                             : headers[column] + ": " + text);
                item->setTextAlignment(Qt::AlignVCenter |
                                       (number ? Qt::AlignRight : Qt::AlignLeft));
                if (number && numbers[std::size_t(column - 5)])
                    item->setData(SortKeyRole, double(*numbers[std::size_t(column - 5)]));
                else if (column == TimeColumn)
                    item->setData(SortKeyRole, row);
                GamesTable->setItem(row, column, item);
            }
        }
        GamesTable->setSortingEnabled(true);
        fittedWidth_ = -1;
        FitGamesColumns();
    }
    UpdatePrintButton();
}

void ResultsWindow::FitGamesColumns()
{
    const int room = GamesTable->viewport()->width();
    if (fitting_ || room == fittedWidth_)
        return;
    fitting_ = true;
    fittedWidth_ = room;
    GamesTable->setWordWrap(false);
    const auto fitted = [this](bool narrow) {
        // Narrow, the long headers of numbers go over two lines and the time's date above its
        // hour, so the numbers leave more room to the names.
        const QStringList headers = Headers(FinishedGameColumns);
        for (int column = 0; column < GamesTable->columnCount(); ++column) {
            QString header = headers[column];
            if (narrow && column >= 5 && column <= 10)
                header.replace(QStringLiteral(" in "), QStringLiteral("\nin "));
            GamesTable->horizontalHeaderItem(column)->setText(header);
        }
        GamesTable->resizeColumnsToContents();
        if (narrow) {
            const QFontMetrics metrics = GamesTable->fontMetrics();
            int date = GamesTable->horizontalHeader()->sectionSizeHint(TimeColumn);
            for (int row = 0; row < GamesTable->rowCount(); ++row)
                if (const QTableWidgetItem* item = GamesTable->item(row, TimeColumn))
                    for (const QString& part : item->text().split(QLatin1Char(' ')))
                        date = std::max(date, metrics.horizontalAdvance(part) + CellPadding);
            GamesTable->setColumnWidth(TimeColumn, date);
        }
        int others = 0;
        int names = 0;
        for (int column = 0; column < GamesTable->columnCount(); ++column)
            (column >= FirstMeasureColumn && column <= LastMeasureColumn ? names : others) +=
                GamesTable->columnWidth(column);
        return std::pair{others, names};
    };
    std::pair<int, int> widths = fitted(false);
    if (widths.first + widths.second > room) {
        widths = fitted(true);
        const int others = widths.first;
        // The names wrap at blanks, so every column stays in sight without scrolling sideways.
        const int share = std::max(NarrowestNameColumn, (room - others) / 4);
        GamesTable->setWordWrap(true);
        const QFontMetrics metrics = GamesTable->fontMetrics();
        for (int column = FirstMeasureColumn; column <= LastMeasureColumn; ++column) {
            // Never narrower than its longest word, which would be cut.
            int word = 0;
            for (int row = 0; row < GamesTable->rowCount(); ++row)
                if (const QTableWidgetItem* item = GamesTable->item(row, column))
                    for (const QString& part : item->text().split(QLatin1Char(' ')))
                        word = std::max(word, metrics.horizontalAdvance(part) + CellPadding);
            GamesTable->setColumnWidth(
                column, std::min(GamesTable->columnWidth(column), std::max(share, word)));
        }
    }
    GamesTable->resizeRowsToContents();
    fitting_ = false;
}

void ResultsWindow::FitVerdict()
{
    // Fitted when it is shown, to the width it is shown at.
    const QWidget* room = verdictArea_->viewport();
    if (!room->isVisible() || room->width() == verdictWidth_)
        return;
    verdictWidth_ = room->width();
    // The viewport narrows when the scroll bar appears, which fits the label once more.
    VerdictLabel->resize(room->width(),
                         std::max(room->height(), VerdictLabel->heightForWidth(room->width())));
}

bool ResultsWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The verdict's area exists before the table does.
    if (watched == verdictArea_->viewport()) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            FitVerdict();
        return ResultsView::eventFilter(watched, event);
    }
    if (watched == GamesTable->viewport() && event->type() == QEvent::Resize)
        FitGamesColumns();
    return ResultsView::eventFilter(watched, event);
}

void ResultsWindow::TabChanged()
{
    // The window keeps its size: "Alle Spiele" fits its columns to it, or scrolls. What was saved
    // last belongs to the tab it was saved from.
    SaveStatus->clear();
    UpdatePrintButton();
    if (Tabs->currentWidget() == GamesTable) {
        fittedWidth_ = -1;
        FitGamesColumns();
    }
}

void ResultsWindow::KeepOnScreen()
{
    const QScreen* screen = this->screen();
    if (!screen || isMaximized() || isFullScreen())
        return;
    const QRect room = screen->availableGeometry();
    const QRect frame = frameGeometry();
    const int x =
        std::clamp(frame.x(), room.left(), std::max(room.left(), room.right() + 1 - frame.width()));
    const int y =
        std::clamp(frame.y(), room.top(), std::max(room.top(), room.bottom() + 1 - frame.height()));
    // Placed by its client area: a window manager that keeps the client where it is asked to
    // (static gravity) would otherwise add the title bar once more.
    if (x != frame.x() || y != frame.y())
        setGeometry(QRect(QPoint(x, y) + (geometry().topLeft() - frame.topLeft()), size()));
}

bool ResultsWindow::event(QEvent* event)
{
    const bool result = ResultsView::event(event);
    // Where the window manager places the window, or it or its frame turns out larger than
    // assumed, the window is moved back into the screen once it is shown.
    if (event->type() == QEvent::Show) {
        settling_ = true;
        // A window manager may tell the frame later still, with no event: looked at once more.
        QTimer::singleShot(FrameKnownWait, this, [this] {
            if (settling_)
                KeepOnScreen();
        });
    }
    if (settling_ && (event->type() == QEvent::Show || event->type() == QEvent::Move ||
                      event->type() == QEvent::Resize))
        QMetaObject::invokeMethod(this, &ResultsWindow::KeepOnScreen, Qt::QueuedConnection);
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::MouseButtonPress ||
        event->type() == QEvent::NonClientAreaMouseButtonPress || event->type() == QEvent::Hide)
        settling_ = false;
    return result;
}

void ResultsWindow::showEvent(QShowEvent* event)
{
    // A window of its own, not kept above the game window by the window manager: a new game
    // brings the board up over it, with the tiles in sight. Its native window exists by now and
    // is not yet mapped.
    if (QWindow* window = windowHandle())
        window->setTransientParent(nullptr);
    QWidget::showEvent(event);
    UpdatePredictionsSwitch();
}

void ResultsWindow::UpdatePredictionsSwitch()
{
    const bool fixed = PredictionArgument() || ClassPredictions();
    PredictionsSwitch->setChecked(fixed || UserPredictions());
    PredictionsSwitch->setEnabled(!fixed);
    PredictionsSwitch->setToolTip(
        PredictionArgument() ? QStringLiteral("Eingeschaltet beim Start mit --vorhersage")
        : ClassPredictions()
            ? QStringLiteral("Für die ganze Klasse eingeschaltet (Reiter „Klasse“)")
            : QStringLiteral("Vor jeder Maßnahme schätzen, wie sich die Profitrate ändert; gilt "
                             "ab der nächsten Maßnahme"));
}

void ResultsWindow::UpdatePrintButton()
{
    // The class page saves and prints with buttons of its own.
    const bool classPage = Tabs->currentWidget() == ClassPage;
    SaveButton->setVisible(!classPage);
    PrintButton->setVisible(!classPage);
    const bool allGames = Tabs->currentWidget() == GamesTable;
    SaveButton->setEnabled(allGames ? !games_.empty() : gameFinished_);
    SaveButton->setToolTip(allGames ? QStringLiteral("Alle Spiele als CSV-Datei speichern")
                                    : QStringLiteral("Dieses Spiel als CSV-Datei speichern"));
    PrintButton->setEnabled(allGames ? !games_.empty() : Table->rowCount() > 0);
    PrintButton->setToolTip(allGames ? QStringLiteral("Alle Spiele als Tabelle drucken")
                                     : QStringLiteral("Tabelle, Verlauf und Bewertung dieses "
                                                      "Spiels drucken"));
}

QSize ResultsWindow::sizeHint() const
{
    return DefaultSize.expandedTo(ResultsView::sizeHint());
}

void ResultsWindow::PlaceBeside(const QWidget* other, const QRect& keepFree)
{
    const QScreen* screen = other->screen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    const QRect beside = other->frameGeometry();
    // Before its first show the window has no frame yet: it gets one like the other window's.
    QSize frame = frameGeometry().size() - size();
    QPoint topLeftMargin = geometry().topLeft() - frameGeometry().topLeft();
    if (frame.isNull()) {
        frame = beside.size() - other->size();
        topLeftMargin = other->geometry().topLeft() - beside.topLeft();
    }
    const int narrowest = std::max(minimumSizeHint().width(), NarrowestWidth);
    const int widest = std::max(width(), DefaultSize.width());
    // The widths free beside the other window, and, over it, beside the part that must stay free.
    const QRect free(other->mapToGlobal(keepFree.topLeft()), keepFree.size());
    const int rightOfOther = room.right() - beside.right() - frame.width();
    const int leftOfOther = beside.left() - room.left() - frame.width();
    int x;
    int w;
    if (std::max(rightOfOther, leftOfOther) >= narrowest) {
        // Beside it, covering nothing: on the side with room for the whole window, else on the
        // side with more room, as wide as that room.
        const bool right = rightOfOther >= widest || rightOfOther >= leftOfOther;
        w = std::min(widest, right ? rightOfOther : leftOfOther);
        x = right ? beside.right() + 1 : beside.left() - w - frame.width();
    } else {
        // Over it, at the screen's edge on the side of the free part with more room, no wider
        // than that room, so that the free part stays in sight.
        const int leftOfFree = free.left() - FreeMargin - room.left() - frame.width();
        const int rightOfFree = room.right() - free.right() - FreeMargin - frame.width();
        const bool left = leftOfFree >= rightOfFree;
        w = std::clamp(left ? leftOfFree : rightOfFree, std::min(minimumSizeHint().width(), widest),
                       widest);
        x = left ? room.left() : room.right() + 1 - w - frame.width();
    }
    // Never shorter than its contents ask for, which a low screen must leave room for.
    ensurePolished();
    layout()->activate();
    const int h = std::max(height(), minimumSizeHint().height());
    const int outer = w + frame.width();
    x = std::clamp(x, room.left(), std::max(room.left(), room.right() + 1 - outer));
    const int y = std::clamp(beside.top(), room.top(),
                             std::max(room.top(), room.bottom() + 1 - h - frame.height()));
    // Placed by its client area, which does not depend on what the toolkit knows of the frame.
    setGeometry(QRect(QPoint(x, y) + topLeftMargin, QSize(w, h)));
}

void ResultsWindow::SaveClick()
{
    const bool allGames = Tabs->currentWidget() == GamesTable;
    if (allGames ? games_.empty() : !gameFinished_)
        return;
    // "Dieses Spiel": the game shown, the last one played, under its player's name and the date.
    const QString file =
        allGames ? Dialogs::SaveCsv(this, QStringLiteral("Alle Spiele speichern"), SaveFolder(),
                                    DefaultFileName, GamesCsv(games_, decimalSeparator_))
                 : Dialogs::SaveCsv(
                       this, QStringLiteral("Dieses Spiel speichern"), SaveFolder(),
                       PortableFileName(
                           QStringLiteral("Spiel %1 %2")
                               .arg(QString::fromUtf8(games_.back().Name).trimmed(),
                                    QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")))) +
                           QStringLiteral(".csv"),
                       GamesCsv({games_.back()}, decimalSeparator_));
    if (file.isEmpty())
        return;
    NoteSaveFolder(QFileInfo(file).absolutePath());
    SaveStatus->setText(QStringLiteral("Gespeichert: %1").arg(QFileInfo(file).fileName()));
}

void ResultsWindow::NoteSaveFolder(const QString& folder)
{
    saveFolder_ = folder;
    ClassPage->SetSaveFolder(folder);
}

QString ResultsWindow::SaveFolder() const
{
    return saveFolder_.isEmpty() ? QDir::currentPath() : saveFolder_;
}

QString ResultsWindow::PrintHtml() const
{
    return GamePrintHtml();
}

QString ResultsWindow::GamePrintHtml() const
{
    QString html = QStringLiteral("<h2>%1</h2><table border=\"1\" cellspacing=\"0\" "
                                  "cellpadding=\"3\"><tr>")
                       .arg(title_.toHtmlEscaped());
    for (int column = 0; column < Table->columnCount(); ++column)
        html += QStringLiteral("<th>%1</th>")
                    .arg(Table->horizontalHeaderItem(column)->text().toHtmlEscaped());
    html += QStringLiteral("</tr>");
    for (int row = 0; row < Table->rowCount(); ++row) {
        html += QStringLiteral("<tr>");
        for (int column = 0; column < Table->columnCount(); ++column) {
            const QTableWidgetItem* item = Table->item(row, column);
            html += QStringLiteral("<td align=\"%1\">%2</td>")
                        .arg(column > 0 ? QStringLiteral("right") : QStringLiteral("left"),
                             item ? item->text().toHtmlEscaped() : QString());
        }
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table><p><img src=\"chart.png\" width=\"600\"></p>");
    for (const QString& line : VerdictLabel->text().split(QLatin1Char('\n')))
        html += QStringLiteral("<p>%1</p>").arg(line.toHtmlEscaped());
    return html;
}

void ResultsWindow::PrintClick()
{
    const bool allGames = Tabs->currentWidget() == GamesTable;
    if (allGames ? games_.empty() : Table->rowCount() == 0)
        return;
    const QString title = allGames ? QStringLiteral("Auswertung: Alle Spiele") : title_;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    const PrintedTable games = allGames ? GamesPrintout() : PrintedTable();
    if (allGames)
        printer.setPageOrientation(PrintOrientation(games));
    // Printed to a file, it goes where the user saved last, under a name that every file system
    // takes. A printer the system has stays the one the dialog offers first.
    const QPrinter::OutputFormat format = printer.outputFormat();
    printer.setOutputFileName(
        QDir(SaveFolder()).filePath(PortableFileName(title) + QStringLiteral(".pdf")));
    printer.setOutputFormat(format);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Auswertung drucken"));
    if (Dialogs::Exec(dialog) != QDialog::Accepted)
        return;
    if (allGames) {
        if (!PrintTable(printer, games) || printer.printerState() == QPrinter::Error) {
            Dialogs::ShowError(QStringLiteral("Das Drucken ist fehlgeschlagen. Prüfe den Drucker "
                                              "oder wähle eine PDF-Datei"));
            return;
        }
        if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
            NoteSaveFolder(QFileInfo(printer.outputFileName()).absolutePath());
        return;
    }
    QTextDocument document;
    {
        // The chart as the window shows it, at twice its size for a sharper print.
        QImage chart(Chart->size() * 2, QImage::Format_RGB32);
        chart.fill(Qt::white);
        {
            QPainter painter(&chart);
            painter.setRenderHint(QPainter::Antialiasing);
            Chart->render(&painter, QRectF(chart.rect()));
        }
        document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("chart.png")),
                             chart);
    }
    document.setHtml(PrintHtml());
    document.print(&printer);
    if (printer.printerState() == QPrinter::Error) {
        Dialogs::ShowError(QStringLiteral("Das Drucken ist fehlgeschlagen. Prüfe den Drucker "
                                          "oder wähle eine PDF-Datei"));
        return;
    }
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        NoteSaveFolder(QFileInfo(printer.outputFileName()).absolutePath());
}

PrintedTable ResultsWindow::GamesPrintout() const
{
    // The games in the order the table shows them.
    PrintedTable printout;
    printout.Title = QStringLiteral("Auswertung: Alle Spiele");
    for (int column = 0; column < GamesTable->columnCount(); ++column) {
        printout.Headers << GamesTable->horizontalHeaderItem(column)->text().replace(
            QLatin1Char('\n'), QLatin1Char(' '));
        printout.Numbers << (column >= 5 && column <= 10);
    }
    for (int row = 0; row < GamesTable->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < GamesTable->columnCount(); ++column) {
            const QTableWidgetItem* item = GamesTable->item(row, column);
            cells << (item ? item->text() : QString());
        }
        printout.Rows << cells;
    }
    return printout;
}

QString PortableFileName(const QString& name)
{
    QString portable;
    for (const QChar character : name) {
        if (character.isSpace())
            portable += QLatin1Char(' ');
        else if (character.unicode() >= 0x20 && character.unicode() != 0x7F &&
                 !QStringView(u"<>:\"/\\|?*").contains(character))
            portable += character;
    }
    portable = portable.simplified();
    while (portable.endsWith(QLatin1Char('.')) || portable.endsWith(QLatin1Char(' ')))
        portable.chop(1);
    return portable.isEmpty() ? QStringLiteral("Auswertung") : portable;
}
