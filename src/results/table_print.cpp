#include "table_print.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

#include "results/column_fit.h"

namespace {

constexpr qreal UsualSize = 9;    // points
constexpr qreal SmallestSize = 6; // points: smaller is not read in a classroom
constexpr qreal TitleSize = 13;   // points

QFont TableFont(qreal size)
{
    QFont font;
    font.setPointSizeF(size);
    return font;
}

QStringList Words(const QString& text)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The lines of text within width, broken at blanks only; a word wider than width stands alone
// on its line (the columns are made wide enough for every word).
QStringList Wrapped(const QString& text, qreal width, const QFontMetricsF& metrics)
{
    QStringList lines;
    QString line;
    for (const QString& word : Words(text)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
            lines << line;
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty() || lines.isEmpty())
        lines << line;
    return lines;
}

// The widths of the columns within room, or empty where even the narrowest do not fit: numbers
// at their full width, texts no narrower than their longest word, the rest of the room shared
// out to the texts up to their full width.
QList<qreal> ColumnWidths(const PrintedTable& table, const QFontMetricsF& metrics,
                          const QFontMetricsF& bold, qreal padding, qreal room)
{
    const qsizetype columns = table.Headers.size();
    QList<qreal> least(columns, 0), full(columns, 0);
    for (qsizetype column = 0; column < columns; ++column) {
        for (const QString& word : Words(table.Headers[column]))
            least[column] = std::max(least[column], bold.horizontalAdvance(word));
        full[column] = std::max(least[column], bold.horizontalAdvance(table.Headers[column]));
        for (const QStringList& row : table.Rows) {
            const QString& text = row.value(column);
            const qreal width = metrics.horizontalAdvance(text);
            full[column] = std::max(full[column], width);
            if (table.Numbers.value(column))
                least[column] = std::max(least[column], width);
            else
                for (const QString& word : Words(text))
                    least[column] = std::max(least[column], metrics.horizontalAdvance(word));
        }
        least[column] += 2 * padding + 1;
        full[column] += 2 * padding + 1;
    }
    qreal sumLeast = 0, sumFull = 0;
    for (qsizetype column = 0; column < columns; ++column) {
        sumLeast += least[column];
        sumFull += full[column];
    }
    if (sumFull <= room)
        return full;
    if (sumLeast > room)
        return {};
    // Each text column gets the same share of what is left, up to its full width, again and
    // again until the room is used.
    QList<qreal> widths = least;
    ShareOut<qreal>(widths, full, room - sumLeast, 0, 0.5);
    return widths;
}

} // namespace

QPageLayout::Orientation PrintOrientation(const PrintedTable& table)
{
    // Measured in points: a paint device of 72 dots per inch.
    QImage points(1, 1, QImage::Format_RGB32);
    points.setDotsPerMeterX(qRound(72 / 0.0254));
    points.setDotsPerMeterY(qRound(72 / 0.0254));
    QFont bold = TableFont(UsualSize);
    bold.setBold(true);
    const QFontMetricsF metrics(TableFont(UsualSize), &points);
    const QFontMetricsF boldMetrics(bold, &points);
    // The text width of a portrait A4 page with margins of 15 mm: 180 mm.
    const qreal portrait = 180 / 25.4 * 72;
    qreal full = 0;
    for (const qreal width :
         ColumnWidths(table, metrics, boldMetrics, metrics.height() / 4, qreal(1e9)))
        full += width;
    return full > portrait ? QPageLayout::Landscape : QPageLayout::Portrait;
}

bool PrintTable(QPagedPaintDevice& device, const PrintedTable& table, PrintedLayout* layout)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const QRect paint = device.pageLayout().paintRectPixels(device.logicalDpiX());
    const QRectF page(0, 0, paint.width(), paint.height());

    // The largest font from the usual size down at which every column fits.
    qreal size = UsualSize;
    QList<qreal> widths;
    QFont font, bold;
    qreal padding = 0;
    while (true) {
        font = TableFont(size);
        bold = font;
        bold.setBold(true);
        const QFontMetricsF metrics(font, &device);
        padding = metrics.height() / 4;
        widths = ColumnWidths(table, metrics, QFontMetricsF(bold, &device), padding, page.width());
        if (!widths.isEmpty() || size <= SmallestSize)
            break;
        size -= 0.5;
    }
    const QFontMetricsF metrics(font, &device);
    const QFontMetricsF boldMetrics(bold, &device);
    if (widths.isEmpty()) {
        // Too many columns for the page even at the smallest size: equal shares, words may run
        // into the next column.
        widths.fill(page.width() / std::max<qsizetype>(1, table.Headers.size()),
                    table.Headers.size());
    }
    PrintedLayout made;
    made.ColumnWidths = widths;
    made.FontSize = size;
    const auto cellLines = [&](const QString& text, qsizetype column, const QFontMetricsF& fm) {
        if (table.Numbers.value(column))
            return QStringList{text};
        return Wrapped(text, widths[column] - 2 * padding - 1, fm);
    };
    // Headers wrap at blanks in every column: "Profitrate in %" over a column of numbers.
    for (qsizetype column = 0; column < table.Headers.size(); ++column)
        made.HeaderLines << Wrapped(table.Headers[column], widths[column] - 2 * padding - 1,
                                    boldMetrics);
    const auto rowHeight = [&](const QList<QStringList>& lines) {
        qsizetype most = 1;
        for (const QStringList& cell : lines)
            most = std::max(most, cell.size());
        return most * metrics.lineSpacing() + 2 * padding;
    };
    const qreal headerHeight = rowHeight(made.HeaderLines);

    const auto drawRow = [&](qreal y, const QList<QStringList>& lines, qreal height, bool header,
                             bool grey) {
        painter.setFont(header ? bold : font);
        if (grey) {
            QFont italic = font;
            italic.setItalic(true);
            painter.setFont(italic);
        }
        painter.setPen(QPen(grey ? QColor(0x70, 0x70, 0x70) : QColor(Qt::black), 0));
        qreal x = 0;
        for (qsizetype column = 0; column < lines.size(); ++column) {
            const QRectF cell(x, y, widths[column], height);
            if (header)
                painter.fillRect(cell, QColor(0xE8, 0xE8, 0xE8));
            painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 0));
            painter.drawRect(cell);
            painter.setPen(QPen(grey ? QColor(0x70, 0x70, 0x70) : QColor(Qt::black), 0));
            const QRectF text = cell.adjusted(padding, padding, -padding, -padding);
            const Qt::Alignment align =
                table.Numbers.value(column) && !header ? Qt::AlignRight : Qt::AlignLeft;
            painter.drawText(text, int(align | Qt::AlignTop),
                             lines[column].join(QLatin1Char('\n')));
            x += widths[column];
        }
    };

    // The title and the paragraphs on the first page.
    QFont title = font;
    title.setPointSizeF(TitleSize);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::black);
    QRectF used;
    painter.drawText(page, int(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap), table.Title,
                     &used);
    qreal y = used.bottom() + metrics.lineSpacing();
    painter.setFont(font);
    for (const QString& paragraph : table.Paragraphs) {
        painter.drawText(QRectF(0, y, page.width(), page.height() - y),
                         int(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap), paragraph, &used);
        y = used.bottom() + metrics.lineSpacing() / 2;
    }
    y += metrics.lineSpacing() / 2;

    made.Pages = 1;
    bool headerOnPage = false;
    for (qsizetype row = 0; row < table.Rows.size(); ++row) {
        QList<QStringList> lines;
        for (qsizetype column = 0; column < table.Headers.size(); ++column)
            lines << cellLines(table.Rows[row].value(column), column, metrics);
        const qreal height = rowHeight(lines);
        // A row that does not fit goes to the next page whole, under the header again.
        if (y + (headerOnPage ? 0 : headerHeight) + height > page.height() &&
            (headerOnPage || y > 0)) {
            device.newPage();
            ++made.Pages;
            y = 0;
            headerOnPage = false;
        }
        if (!headerOnPage) {
            drawRow(y, made.HeaderLines, headerHeight, true, false);
            y += headerHeight;
            headerOnPage = true;
            made.FirstRowOfPage << int(row);
        }
        drawRow(y, lines, height, false, table.Grey.value(row));
        y += height;
        made.RowLines << lines;
    }
    if (table.Rows.isEmpty()) {
        drawRow(y, made.HeaderLines, headerHeight, true, false);
        y += headerHeight;
    }
    if (!table.Footer.isEmpty()) {
        painter.setFont(font);
        painter.setPen(Qt::black);
        const QRectF need = painter.boundingRect(QRectF(0, 0, page.width(), page.height()),
                                                 int(Qt::TextWordWrap), table.Footer);
        y += metrics.lineSpacing() / 2;
        if (y + need.height() > page.height()) {
            device.newPage();
            ++made.Pages;
            y = 0;
        }
        painter.drawText(QRectF(0, y, page.width(), need.height()),
                         int(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap), table.Footer);
    }

    // The charts two to a page, each as large as half the page allows.
    for (qsizetype i = 0; i < table.Charts.size(); ++i) {
        if (i % 2 == 0) {
            device.newPage();
            ++made.Pages;
        }
        const qreal half = page.height() / 2;
        const qreal top = (i % 2) * half;
        const QString note = table.ChartNotes.value(i);
        painter.setFont(font);
        const QRectF noteRect = note.isEmpty()
                                    ? QRectF()
                                    : painter.boundingRect(QRectF(0, 0, page.width(), half),
                                                           int(Qt::TextWordWrap), note);
        const QImage& chart = table.Charts[i];
        const QSizeF room(page.width(), half - noteRect.height() - metrics.lineSpacing());
        const QSizeF shown = QSizeF(chart.size()).scaled(room, Qt::KeepAspectRatio);
        painter.drawImage(QRectF(QPointF(0, top), shown), chart);
        if (!note.isEmpty())
            painter.drawText(QRectF(0, top + shown.height() + metrics.lineSpacing() / 2,
                                    page.width(), noteRect.height()),
                             int(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap), note);
    }
    painter.end();
    if (layout)
        *layout = std::move(made);
    return true;
}
