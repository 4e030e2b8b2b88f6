#include "class_tab.h"

#include <QChartView>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <algorithm>

#include "results/class_predictions_panel.h"
#include "results/class_tab_columns.h"
#include "results/column_fit.h"
#include "shell/dialogs.h"

using namespace class_table;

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
        std::array<int, texts.size()> textWidths{};
        std::array<int, texts.size()> textFull{};
        int left = room;
        for (std::size_t text = 0; text < texts.size(); ++text) {
            textFull[text] = full[std::size_t(texts[text])];
            textWidths[text] = std::min(textFull[text], least);
            left -= textWidths[text];
        }
        ShareOut<int>(textWidths, textFull, left, 1, 0);
        for (std::size_t text = 0; text < texts.size(); ++text)
            widths[std::size_t(texts[text])] = textWidths[text];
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
