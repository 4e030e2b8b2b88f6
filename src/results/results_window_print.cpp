/*
 * Saves and prints what the results window shows, either one game or the list of all games. The
 * current tab decides: GamesTable stands for all games, and every other tab for the game shown.
 * All games are printed as a PrintedTable through PrintTable, while one game becomes HTML laid out
 * by a QTextDocument, with its chart added as an image. Saving and printing to PDF share one
 * folder: each success records it, and the next file name is offered there.
 */
#include "results_window.h"

#include <QChartView>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocument>
#include <QUrl>

#include "results/class_tab.h"
#include "shell/dialogs.h"

#include "results/results_window_parts.h"

using namespace results_parts;

namespace {

const QString DefaultFileName = QString::fromLatin1(GamesFileName);

} // namespace

void ResultsWindow::SaveClick()
{
    const bool allGames = Tabs->currentWidget() == GamesTable;
    // One game can be saved only once it has finished, since only then is games_.back() the game
    // shown; this also keeps back() from being called on an empty list.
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
    // Without a file name the folder and the status text stay as they were.
    if (file.isEmpty())
        return;
    NoteSaveFolder(QFileInfo(file).absolutePath());
    SaveStatus->setText(QStringLiteral("Gespeichert: %1").arg(QFileInfo(file).fileName()));
}

void ResultsWindow::NoteSaveFolder(const QString& folder)
{
    saveFolder_ = folder;
    // The class tab is told as well, so that its own saves start in the same folder.
    ClassPage->SetSaveFolder(folder);
}

QString ResultsWindow::SaveFolder() const
{
    // Before the first save this is the process's working directory, looked up anew at each call.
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
            // Both values go into one arg() call, so a cell text that itself contains "%1" is
            // printed as it is and not filled in.
            html += QStringLiteral("<td align=\"%1\">%2</td>")
                        .arg(column > 0 ? QStringLiteral("right") : QStringLiteral("left"),
                             item ? item->text().toHtmlEscaped() : QString());
        }
        html += QStringLiteral("</tr>");
    }
    // "chart.png" is no file but the name under which PrintClick adds the image to the document;
    // the two names must match.
    html += QStringLiteral("</table><p><img src=\"chart.png\" width=\"600\"></p>");
    for (const QString& line : VerdictLabel->text().split(QLatin1Char('\n')))
        html += QStringLiteral("<p>%1</p>").arg(line.toHtmlEscaped());
    return html;
}

void ResultsWindow::PrintClick()
{
    const bool allGames = Tabs->currentWidget() == GamesTable;
    // Unlike saving, printing one game asks only for rows in the table, not for a finished game.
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
    // A file name ending in .pdf switches the printer to PDF output, so the format read before is
    // put back after the name is set.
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
        // Asked after the dialog, where the user may have changed the output; paper leaves the
        // save folder alone.
        if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
            NoteSaveFolder(QFileInfo(printer.outputFileName()).absolutePath());
        return;
    }
    QTextDocument document;
    {
        // The chart as the window shows it, at twice its size for a sharper print.
        QImage chart(Chart->size() * 2, QImage::Format_RGB32);
        // A new QImage holds undefined pixels until it is filled.
        chart.fill(Qt::white);
        {
            // The inner block ends the painter before the image is handed to the document.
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

QString PortableFileName(const QString& name)
{
    QString portable;
    for (const QChar character : name) {
        // Tested before the control characters, so a tab or line break still parts two words
        // instead of joining them.
        if (character.isSpace())
            portable += QLatin1Char(' ');
        else if (character.unicode() >= 0x20 && character.unicode() != 0x7F &&
                 !QStringView(u"<>:\"/\\|?*").contains(character))
            portable += character;
    }
    portable = portable.simplified();
    // Dots and blanks can alternate at the end: "A/B: ." is "AB ." here, loses the dot, then the
    // blank, and ends as "AB".
    while (portable.endsWith(QLatin1Char('.')) || portable.endsWith(QLatin1Char(' ')))
        portable.chop(1);
    return portable.isEmpty() ? QStringLiteral("Auswertung") : portable;
}
