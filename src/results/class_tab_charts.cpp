#include "class_tab.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QLabel>
#include <QValueAxis>
#include <algorithm>

#include "results/class_tab_columns.h"

using namespace class_table;

namespace {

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

} // namespace

const ClassCounts& ClassTab::Counts() const
{
    return BestOnly->isChecked() ? shown_.Summary.Best : shown_.Summary.All;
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
