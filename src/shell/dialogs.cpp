/*
 * Shows the program's message, error and question boxes and runs its file dialogs, or, while
 * recording is on, logs them and answers at once. Box texts pass through Shortened before they are
 * shown or logged, and errors get their full stop before that. MessageDialog builds and centres
 * the real boxes, and its result is the index of the button pressed. SaveCsv runs its dialog
 * through Exec and reports failures through ShowError, so recording covers it too. The recording
 * flag, the two preset answers and the log are shared by the whole program without a lock.
 */
#include "dialogs.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTextLayout>
#include <exception>

#include "desktop.h"
#include "form_look.h"
#include "platform/file_system.h"
#include <QLocale>

namespace {

bool recording = false;
// Used up by the next recorded Exec, so it answers one dialog only.
std::function<int(QDialog&)> nextAnswer;
// The text of an answer, not its index; used up by the next recorded Ask.
QString nextQuestionAnswer;

// The list is made at the first call and lives until the program ends, so references to it stay
// valid.
QStringList& Log()
{
    static QStringList log;
    return log;
}

// The text broken into lines of at most width pixels, at word boundaries where it can be and
// anywhere within a word too long for a line (a quoted list line may have no blank at all).
QString Wrapped(const QString& text, const QFont& font, int width)
{
    QStringList lines;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // QTextLayout lays out a single paragraph, so the text's own line breaks are split off here
    // and put back by the join.
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width decides how much text the line takes, so it must be set before the line's
            // start and length are read.
            line.setLineWidth(width);
            lines << paragraph.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
    }
    return lines.join(QLatin1Char('\n'));
}

// The message box, the error box and the question: the text, an error icon where asked, one
// plain "OK" or a button for each answer. The text is wrapped only where it is wider than half
// the screen, and the box is centred on the screen, title bar included.
class MessageDialog : public QDialog
{
public:
    MessageDialog(bool errorIcon, const QString& text,
                  const QStringList& answers = {QStringLiteral("OK")})
    {
        setWindowTitle(Dialogs::ApplicationTitle());
        setWindowModality(Qt::ApplicationModal);
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowCloseButtonHint);
        // With no active window the primary screen counts; there may be none at all, hence the
        // fixed width further down.
        const QWidget* active = QApplication::activeWindow();
        const QScreen* screen = active ? active->screen() : QGuiApplication::primaryScreen();

        auto* layout = new QGridLayout(this);
        // Keeps the box at the size its content needs, also after the label's text is replaced by
        // the wrapped one.
        layout->setSizeConstraint(QLayout::SetFixedSize);
        layout->setHorizontalSpacing(16);
        layout->setVerticalSpacing(16);
        if (errorIcon) {
            auto* iconLabel = new QLabel(this);
            const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
            iconLabel->setPixmap(
                style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this).pixmap(size));
            layout->addWidget(iconLabel, 0, 0, Qt::AlignTop);
        }
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("Text"));
        // A message may quote lines of a file; as plain text, anything in them that looks like
        // markup is shown as it is.
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // A free area 1920 pixels wide allows lines of 960 pixels. Text that fits unwrapped keeps
        // its own line breaks only.
        const int halfScreen = screen ? screen->availableGeometry().width() / 2 : 640;
        if (label->sizeHint().width() > halfScreen)
            label->setText(Wrapped(text, label->font(), halfScreen));
        layout->addWidget(label, 0, 1);

        // Escape and the close button reject the box: the last answer.
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(8);
        for (qsizetype i = 0; i < answers.size(); ++i) {
            // An answer's first letter is its shortcut with Alt, as in the system's boxes.
            const QString caption =
                answers.size() > 1 ? QLatin1Char('&') + answers.at(i) : answers.at(i);
            auto* button = new QPushButton(caption, this);
            // The bare answer without the "&", so that a button can be found by its text.
            button->setObjectName(answers.at(i));
            button->setDefault(i == 0);
            // The index is the dialog's result: with two answers the first gives 0 and the second
            // 1. The first thus equals QDialog::Rejected, so results of this box must not be
            // compared with Accepted or Rejected.
            connect(button, &QPushButton::clicked, this, [this, i] { done(int(i)); });
            buttons->addWidget(button);
        }
        layout->addLayout(buttons, 1, 0, 1, 2, Qt::AlignHCenter);
        lastAnswer_ = int(answers.size() - 1);
        setAccessibleName(Dialogs::ApplicationTitle());
        setAccessibleDescription(text);
    }

    // The base class would end with Rejected, which is 0 and here means the first answer.
    void reject() override { done(lastAnswer_); }

protected:
    void showEvent(QShowEvent* event) override
    {
        // The base class places the dialog itself at this point, so the centring has to follow it.
        QDialog::showEvent(event);
        // Shows by the window system, as after minimising, neither move the box again nor announce
        // it again.
        if (event->spontaneous())
            return;
        CentreOnScreen(this);
        // Screen readers announce the box as they do the system's.
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }

private:
    int lastAnswer_ = 0;
};

void ShowBox(bool errorIcon, const QString& text)
{
    MessageDialog box(errorIcon, text);
    box.exec();
}

} // namespace

void Dialogs::ShowMessage(const QString& text)
{
    // Shortened before the recording check, so the log holds what the box would show.
    const QString shown = Shortened(text);
    if (recording) {
        Log() << QStringLiteral("message: ") + shown;
        return;
    }
    ShowBox(false, shown);
}

void Dialogs::ShowError(const QString& text)
{
    // The full stop counts towards the length: a text of exactly 2000 characters ending in a
    // letter grows to 2001 and is cut.
    const QString shown = Shortened(ErrorText(text));
    if (recording) {
        Log() << QStringLiteral("error: ") + shown;
        return;
    }
    ShowBox(true, shown);
}

int Dialogs::Ask(const QString& text, const QStringList& answers)
{
    const QString shown = Shortened(text);
    if (recording) {
        Log() << QStringLiteral("question: ") + shown;
        // An answer that is not among the buttons gives -1 and so falls back to the last one:
        // index 1 of two.
        const qsizetype given = answers.indexOf(std::exchange(nextQuestionAnswer, QString()));
        return int(given >= 0 ? given : answers.size() - 1);
    }
    MessageDialog box(false, shown, answers);
    return box.exec();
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
        // Taken out before it is called, so a dialog opened within the answer does not get the
        // same one, and the answer may set the next.
        const auto answer = std::exchange(nextAnswer, nullptr);
        return answer ? answer(dialog) : int(QDialog::Rejected);
    }
    return dialog.exec();
}

QString Dialogs::ErrorText(const QString& text)
{
    // "!" and ")" sort before the full stop and end the text as they are; letters, digits and "?"
    // get one added. The check for empty text must come first, as back() needs a character.
    if (!text.isEmpty() && text.back() <= QLatin1Char('.'))
        return text;
    return text + QLatin1Char('.');
}

QString Dialogs::Shortened(const QString& text)
{
    if (text.size() <= ShownLength)
        return text;
    // The note is German, so its numbers are too, whatever the system's locale: 12345 reads
    // "12.345".
    const QLocale german(QLocale::German, QLocale::Germany);
    // The result is longer than ShownLength by the note, so shortening it a second time would cut
    // it again and add another note.
    return text.left(ShownLength) +
           QStringLiteral("…\n\n(Die Meldung ist mit %1 Zeichen zu lang und wurde nach %2 "
                          "Zeichen abgeschnitten.)")
               .arg(german.toString(text.size()), german.toString(ShownLength));
}

QString Dialogs::TitleFromExecutable(const QString& path)
{
    const QString name = QFileInfo(path).fileName().section(QLatin1Char('.'), 0, 0);
    // A file name that starts with a full stop leaves nothing before it.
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
    // Leaves the log and the preset answers as they are; a test that needs a fresh start must
    // clear them itself.
    recording = on;
}

void Dialogs::SetNextDialogAnswer(std::function<int(QDialog&)> answer)
{
    nextAnswer = std::move(answer);
}

void Dialogs::SetNextAnswer(const QString& answer)
{
    nextQuestionAnswer = answer;
}

QStringList& Dialogs::Recorded()
{
    // The live list, not a copy: clearing it through this reference empties the log.
    return Log();
}

QString Dialogs::SaveCsv(QWidget* parent, const QString& caption, const QString& folder,
                         const QString& name, const std::string& bytes)
{
    QFileDialog dialog(parent, caption, QDir(folder).filePath(name),
                       QStringLiteral("CSV-Dateien (*.csv);;Alle Dateien (*)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Added where the user types a name without a suffix: "werte" becomes "werte.csv".
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.selectFile(name);
    // Run through Exec, so a preset answer can choose the file in a test. The second check
    // protects constFirst, which needs a list that is not empty.
    if (Exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString file = dialog.selectedFiles().constFirst();
    try {
        WriteFileAtomically(FileLayerPath(file), bytes);
    } catch (const std::exception&) {
        // Ends without a full stop because ShowError adds it.
        ShowError(QStringLiteral("Die Datei „%1“ konnte nicht gespeichert werden. "
                                 "Wähle einen anderen Ordner oder Namen")
                      .arg(QDir::toNativeSeparators(file)));
        return {};
    }
    return file;
}
