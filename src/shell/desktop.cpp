/*
 * Adapts the program to the desktop it runs on: it finds the decimal separator as one Windows-1252
 * byte and sets up fonts that stand in for the named Windows families at a given pixel height.
 */
#include "desktop.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLocale>

#include "text_codec.h"

char SystemDecimalSeparator()
{
    return DecimalSeparatorOf(QLocale::system());
}

char DecimalSeparatorOf(const QLocale& locale)
{
    // The C locale's own separator is a point; a comma takes its place here.
    if (locale.language() == QLocale::C)
        return ',';
    const QString separator = locale.decimalPoint();
    if (separator.size() != 1)
        return '.';
    // A separator with no Windows-1252 byte falls back to the point.
    const auto bytes = ToCp1252(separator);
    return bytes ? (*bytes)[0] : '.';
}

void FollowLocaleChange(const QEvent* event, char& decimalSeparator)
{
    if (event->type() == QEvent::LocaleChange)
        decimalSeparator = SystemDecimalSeparator();
}

void InstallFontSubstitutes()
{
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Arial"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Arial Black"),
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
}

QFont CharHeightFont(const QString& family, int pixels)
{
    QFont font(family);
    font.setPixelSize(pixels);
    if (family == QLatin1String("Arial Black"))
        font.setWeight(QFont::Black);
    return font;
}

QFont CellHeightFont(const QString& family, int pixels)
{
    // Scale the em size so ascent plus descent fill the cell.
    QFont font = CharHeightFont(family, pixels);
    const QFontMetricsF metrics(font);
    const qreal cell = metrics.ascent() + metrics.descent();
    // With 20 pixels asked and a cell of 25, the em size becomes 20 * 20 / 25 = 16; qMax keeps it
    // at 1 or more, as setPixelSize needs a positive size.
    if (cell > 0)
        font.setPixelSize(qMax(1, qRound(pixels * pixels / cell)));
    return font;
}

std::string FileLayerPath(const QString& path)
{
    return path.toStdString();
}
