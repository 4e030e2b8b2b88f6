#include "results_window.h"

#include <QAbstractTextDocumentLayout>
#include <QBoxLayout>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocument>
#include <QValueAxis>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "analysis/analysis.h"
#include "analysis/ratios.h"
#include "analysis/result_table.h"
#include "analysis/verdict.h"
#include "class_mode/class_session.h"
#include "class_mode/prediction_switch.h"
#include "editor/list_check_window.h"
#include "platform/file_system.h"
#include "results/class_predictions_panel.h"
#include "results/class_tab.h"
#include "shell/application.h"
#include "shell/dialogs.h"

#include "results/results_window_parts.h"

using namespace results_parts;

namespace {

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

// A line of the verdict as the window shows it: "m/v" and "c/v" kept whole where the line wraps,
// with a word joiner after the slash.
QString Unbroken(const std::string& line)
{
    static const QRegularExpression ratio(QStringLiteral("\\b([mcv])/([mcv])\\b"));
    return QString::fromUtf8(line).replace(ratio, QStringLiteral("\\1/\u2060\\2"));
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
                QStringLiteral("Wertzusammensetzung c/v: Euro für Maschinen und Material je Euro "
                               "Lohn"));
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
    // The reasons behind the picks only for whoever asks: the short lines stay in sight.
    ReasonsButton = new QPushButton(QStringLiteral("&Gründe zeigen"), gamePage);
    ReasonsButton->setObjectName(QStringLiteral("ReasonsButton"));
    ReasonsButton->setToolTip(
        QStringLiteral("Unter jeder Maßnahme zeigen, warum die Profitrate so ging"));
    ReasonsButton->setEnabled(false);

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
    bestRow->addWidget(ReasonsButton);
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
    ConnectHandler(ReasonsButton, &QPushButton::clicked, this, &ResultsWindow::ReasonsButtonClick);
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
    // Measure 4 is explained by Marx's theory only in the list this program ships.
    verdict_ = MakeVerdict(game, Analysis(measures, decimalSeparator), measures, decimalSeparator,
                           ListFingerprint(measures) == ShippedListFingerprint);
    ShowVerdict();
    FillGames();
    ClassPage->SetList(measures, decimalSeparator);
    UpdatePrintButton();
}

void ResultsWindow::ShowVerdict()
{
    QStringList lines;
    for (const std::string& line : verdict_.Lines(bestSetShown_, reasonsShown_))
        lines << Unbroken(line);
    VerdictLabel->setText(lines.join(QLatin1Char('\n')));
    verdictWidth_ = -1;
    FitVerdict();
    VerdictLabel->setAccessibleName(QStringLiteral("Bewertung"));
    VerdictLabel->setAccessibleDescription(lines.join(QLatin1Char(' ')));
    BestButton->setEnabled(!verdict_.BestSet.empty() && !bestSetShown_);
    const bool reasons = std::any_of(verdict_.Steps.begin(), verdict_.Steps.end(),
                                     [](const Step& step) { return !step.Reason.empty(); });
    ReasonsButton->setEnabled(reasons);
    ReasonsButton->setText(reasonsShown_ ? QStringLiteral("&Gründe ausblenden")
                                         : QStringLiteral("&Gründe zeigen"));
}

void ResultsWindow::ReasonsButtonClick()
{
    reasonsShown_ = !reasonsShown_;
    ShowVerdict();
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
    const bool fixed = PredictionArgument() || ClassPredictionsOn();
    PredictionsSwitch->setChecked(fixed || UserPredictions());
    PredictionsSwitch->setEnabled(!fixed);
    PredictionsSwitch->setToolTip(
        PredictionArgument() ? QStringLiteral("Eingeschaltet beim Start mit --vorhersage")
        : ClassPredictionsOn()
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
