#include "dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace {

bool recording = false;
std::function<int(QDialog&)> nextAnswer;

QStringList& Log()
{
    static QStringList log;
    return log;
}

void ShowBox(QMessageBox::Icon icon, const QString& text)
{
    QMessageBox box(icon, Dialogs::ApplicationTitle(), text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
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

int Dialogs::Exec(QDialog& dialog)
{
    if (recording) {
        Log() << QStringLiteral("dialog: ") + dialog.windowTitle();
        const auto answer = std::exchange(nextAnswer, nullptr);
        return answer ? answer(dialog) : int(QDialog::Rejected);
    }
    return dialog.exec();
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

void Dialogs::SetNextDialogAnswer(std::function<int(QDialog&)> answer)
{
    nextAnswer = std::move(answer);
}

QStringList& Dialogs::Recorded()
{
    return Log();
}
