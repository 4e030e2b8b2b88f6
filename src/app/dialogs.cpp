/*
 * Shows messages and errors in modal boxes or, while recording is on, appends them to a list in
 * memory instead, so that nothing waits for a click. Texts are shortened before that choice, so
 * both ways carry the same wording.
 */
#include "dialogs.h"

#include <QApplication>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>

namespace {

bool recording = false;

QStringList& Log()
{
    static QStringList log;
    return log;
}

void ShowBox(QMessageBox::Icon icon, const QString& text)
{
    QMessageBox box(icon, Dialogs::ApplicationTitle(), text, QMessageBox::Ok);
    // Without this Qt guesses the format, and a text containing tags could be rendered as markup.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

} // namespace

void Dialogs::ShowMessage(const QString& text)
{
    const QString shown = Shortened(text);
    if (recording) {
        Log() << QStringLiteral("message: ") + shown;
        return;
    }
    ShowBox(QMessageBox::NoIcon, shown);
}

void Dialogs::ShowError(const QString& text)
{
    // The full stop is added first and counts towards the limit: a text of exactly ShownLength
    // without one is cut.
    const QString shown = Shortened(ErrorText(text));
    if (recording) {
        Log() << QStringLiteral("error: ") + shown;
        return;
    }
    ShowBox(QMessageBox::Critical, shown);
}

void Dialogs::Beep()
{
    if (recording) {
        Log() << QStringLiteral("beep");
        return;
    }
    QApplication::beep();
}

QString Dialogs::ErrorText(const QString& text)
{
    // Compares character codes: "!" and ")" lie below "." and stay as they are, while "?" gets a
    // full stop, as does empty text.
    if (!text.isEmpty() && text.back() <= QLatin1Char('.'))
        return text;
    return text + QLatin1Char('.');
}

QString Dialogs::Shortened(const QString& text)
{
    if (text.size() <= ShownLength)
        return text;
    const QLocale german(QLocale::German, QLocale::Germany);
    return text.left(ShownLength) +
           QStringLiteral("…\n\n(Die Meldung ist mit %1 Zeichen zu lang und wurde nach %2 "
                          "Zeichen abgeschnitten.)")
               .arg(german.toString(text.size()), german.toString(ShownLength));
}

QString Dialogs::TitleFromExecutable(const QString& path)
{
    // Cuts at the first dot: "/opt/myTool.v2.exe" gives "myTool", then "Mytool".
    const QString name = QFileInfo(path).fileName().section(QLatin1Char('.'), 0, 0);
    if (name.isEmpty())
        return name;
    return name.left(1).toUpper() + name.mid(1).toLower();
}

QString Dialogs::ApplicationTitle()
{
    return TitleFromExecutable(QCoreApplication::applicationFilePath());
}

void Dialogs::SetRecording(bool on)
{
    recording = on;
}

QStringList& Dialogs::Recorded()
{
    return Log();
}
