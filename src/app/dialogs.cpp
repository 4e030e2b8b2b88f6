#include "dialogs.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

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
    box.setTextFormat(Qt::PlainText);
    // A plain "OK", also where the desktop's style puts a check mark on it.
    box.button(QMessageBox::Ok)->setIcon(QIcon());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

} // namespace

void Dialogs::ShowMessage(const QString& text)
{
    if (recording) {
        Log() << QStringLiteral("message: ") + text;
        return;
    }
    ShowBox(QMessageBox::NoIcon, text);
}

void Dialogs::ShowError(const QString& text)
{
    const QString shown = ErrorText(text);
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
    if (!text.isEmpty() && text.back() <= QLatin1Char('.'))
        return text;
    return text + QLatin1Char('.');
}

QString Dialogs::TitleFromExecutable(const QString& path)
{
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
