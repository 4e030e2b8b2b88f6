#include "results_window.h"

#include <QAbstractTextDocumentLayout>
#include <QBoxLayout>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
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
#include <QShortcut>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocument>
#include <QValueAxis>
#include <algorithm>
#include <exception>

#include "app/application.h"
#include "app/dialogs.h"
#include "classroom/class_tab.h"
#include "game/analysis.h"
#include "game/result_table.h"
#include "game/verdict.h"
#include "measures/atomic_file.h"
#include "measures/cp1252.h"

namespace {

const QString DefaultFileName = QStringLiteral("spiele.csv");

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

QStringList Headers(const auto& columns)
{
    QStringList headers;
    for (const char* column : columns)
        headers << QString::fromUtf8(column);
    return headers;
}

} // namespace

ResultsWindow::ResultsWindow(QWidget* parent) : ResultsView(parent, Qt::Window)
{
    setObjectName(QStringLiteral("ResultsWindow"));
    setWindowTitle(QStringLiteral("Auswertung"));
    // Closing this window never ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(760, 640);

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

    VerdictLabel = new QLabel(gamePage);
    VerdictLabel->setObjectName(QStringLiteral("Verdict"));
    VerdictLabel->setTextFormat(Qt::PlainText);
    VerdictLabel->setWordWrap(true);
    VerdictLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Reached with Tab, so it can be read and selected from the keyboard.
    VerdictLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    VerdictLabel->setFocusPolicy(Qt::StrongFocus);
    // A fixed height, so a verdict of another length does not lay out the chart anew.
    VerdictLabel->setFixedHeight(9 * VerdictLabel->fontMetrics().lineSpacing());

    auto* gameLayout = new QVBoxLayout(gamePage);
    gameLayout->addWidget(Table);
    gameLayout->addWidget(Chart, 1);
    gameLayout->addWidget(VerdictLabel);
    Tabs->addTab(gamePage, QStringLiteral("Dieses Spiel"));

    GamesTable = MakeTable(Tabs, QStringLiteral("Alle Spiele"), Headers(FinishedGameColumns));
    Tabs->addTab(GamesTable, QStringLiteral("Alle Spiele"));
    ClassPage = new ClassTab(Tabs);
    Tabs->addTab(ClassPage, QStringLiteral("Klasse"));

    SaveButton = new QPushButton(QStringLiteral("&Speichern…"), this);
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    SaveButton->setToolTip(QStringLiteral("Alle Spiele als CSV-Datei speichern"));
    PrintButton = new QPushButton(QStringLiteral("&Drucken…"), this);
    PrintButton->setObjectName(QStringLiteral("PrintButton"));
    PrintButton->setToolTip(QStringLiteral("Tabelle, Verlauf und Bewertung dieses Spiels drucken"));
    CloseButton = new QPushButton(QStringLiteral("Schließen"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    SaveStatus = new QLabel(this);
    SaveStatus->setObjectName(QStringLiteral("SaveStatus"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SaveButton);
    buttons->addWidget(PrintButton);
    buttons->addWidget(SaveStatus, 1);
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Tabs, 1);
    layout->addLayout(buttons);

    // The focus follows the order of creation: the tabs, the page shown, then the buttons.

    ConnectHandler(SaveButton, &QPushButton::clicked, this, &ResultsWindow::SaveClick);
    ConnectHandler(PrintButton, &QPushButton::clicked, this, &ResultsWindow::PrintClick);
    connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void ResultsWindow::ShowGame(const Game& game, const MeasureList& measures, const GameLog& games,
                             char decimalSeparator)
{
    decimalSeparator_ = decimalSeparator;
    games_ = games.Entries();
    const bool finished = game.Finished() && game.History().size() == 4;
    title_ = finished && !games_.empty()
                 ? QStringLiteral("Auswertung: Spiel von %1")
                       .arg(QString::fromUtf8(Cp1252ToUtf8(games_.back().Name)).trimmed())
                 : QStringLiteral("Auswertung");

    FillTable(game);
    FillChart(RateCourse(game));
    const Verdict verdict =
        MakeVerdict(game, Analysis(measures, decimalSeparator), measures, decimalSeparator);
    QStringList lines;
    for (const std::string* part : {&verdict.Result, &verdict.Best, &verdict.Place,
                                    &verdict.MainLever, &verdict.OtherLever, &verdict.Question})
        if (!part->empty())
            lines << QString::fromUtf8(*part);
    VerdictLabel->setText(lines.join(QLatin1Char('\n')));
    VerdictLabel->setAccessibleName(QStringLiteral("Bewertung"));
    VerdictLabel->setAccessibleDescription(lines.join(QLatin1Char(' ')));
    FillGames();
    ClassPage->SetList(measures, decimalSeparator);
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
    start->append(0, Game::Start.Rate);
    start->append(4, Game::Start.Rate);
    course_ = new QLineSeries(chart);
    course_->setName(QStringLiteral("Profitrate"));
    course_->setPointsVisible(true);
    course_->setPen(QPen(QColor(0x00, 0x00, 0xFF), 2));
    chart->addSeries(start);
    chart->addSeries(course_);

    auto* picks = new QCategoryAxis(chart);
    picks->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    picks->append(QStringLiteral("Start"), 0);
    for (int pick = 1; pick <= 4; ++pick)
        picks->append(QStringLiteral("%1. Maßnahme").arg(pick), pick);
    picks->setRange(0, 4);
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
    // are fitted once after filling, not with every cell.
    if (gamesSeparator_ != decimalSeparator_ || GamesTable->rowCount() > int(games_.size())) {
        GamesTable->setRowCount(0);
        gamesSeparator_ = decimalSeparator_;
    }
    const int first = GamesTable->rowCount();
    if (first < int(games_.size())) {
        const QStringList headers = Headers(FinishedGameColumns);
        GamesTable->setRowCount(int(games_.size()));
        for (int row = first; row < int(games_.size()); ++row) {
            const auto cells = FinishedGameCells(games_[std::size_t(row)], decimalSeparator_);
            for (int column = 0; column < int(cells.size()); ++column)
                GamesTable->setItem(row, column,
                                    Cell(QString::fromUtf8(cells[std::size_t(column)]),
                                         headers[column], column >= 5 && column <= 10));
        }
        GamesTable->resizeColumnsToContents();
    }
    SaveButton->setEnabled(!games_.empty());
}

void ResultsWindow::PlaceBeside(const QWidget* other, const QRect& keepFree)
{
    const QScreen* screen = other->screen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    const QRect beside = other->frameGeometry();
    const QSize size = frameGeometry().size();
    int x;
    if (room.right() - beside.right() >= size.width())
        x = beside.right() + 1;
    else if (beside.left() - room.left() >= size.width())
        x = beside.left() - size.width();
    else // over the other window, left of the part that must stay free
        x = other->mapToGlobal(keepFree.topLeft()).x() - 4 - size.width();
    x = std::clamp(x, room.left(), std::max(room.left(), room.right() + 1 - size.width()));
    const int y = std::clamp(beside.top(), room.top(),
                             std::max(room.top(), room.bottom() + 1 - size.height()));
    move(x, y);
}

void ResultsWindow::SaveClick()
{
    if (games_.empty())
        return;
    QFileDialog dialog(this, QStringLiteral("Alle Spiele speichern"),
                       QDir::current().filePath(DefaultFileName),
                       QStringLiteral("CSV-Dateien (*.csv);;Alle Dateien (*)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.selectFile(DefaultFileName);
    if (Dialogs::Exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().constFirst();
    try {
        WriteFileAtomically(QFile::encodeName(file).toStdString(),
                            GamesCsv(games_, decimalSeparator_));
    } catch (const std::exception&) {
        Dialogs::ShowError(QStringLiteral("Die Datei \"%1\" konnte nicht gespeichert werden. "
                                          "Wähle einen anderen Ordner oder Namen")
                               .arg(QDir::toNativeSeparators(file)));
        return;
    }
    SaveStatus->setText(QStringLiteral("Gespeichert: %1").arg(QFileInfo(file).fileName()));
}

QString ResultsWindow::PrintHtml() const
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
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title_);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Auswertung drucken"));
    if (Dialogs::Exec(dialog) != QDialog::Accepted)
        return;
    // The chart as the window shows it, at twice its size for a sharper print.
    QImage chart(Chart->size() * 2, QImage::Format_RGB32);
    chart.fill(Qt::white);
    {
        QPainter painter(&chart);
        painter.setRenderHint(QPainter::Antialiasing);
        Chart->render(&painter, QRectF(chart.rect()));
    }
    QTextDocument document;
    document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("chart.png")), chart);
    document.setHtml(PrintHtml());
    document.print(&printer);
    if (printer.printerState() == QPrinter::Error)
        Dialogs::ShowError(QStringLiteral("Das Drucken ist fehlgeschlagen. Prüfe den Drucker "
                                          "oder wähle eine PDF-Datei"));
}
