// The message box, the error box, the beep and the application title that every window uses.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <string>

class QDialog;
class QWidget;

class Dialogs
{
public:
    // Modal, one "OK", no icon, captioned with the application title.
    static void ShowMessage(const QString& text);
    // Error icon and "OK"; a full stop is added unless the text ends with one or a character that
    // sorts before it.
    static void ShowError(const QString& text);
    // A question, modal, no icon, captioned with the application title, with one button for each
    // answer: the first is pressed by Enter, the last by Escape and the close button. Returns the
    // index of the answer given.
    static int Ask(const QString& text, const QStringList& answers);
    static void Beep();
    // Runs a modal dialog (a file or print dialog) and returns its result.
    static int Exec(QDialog& dialog);
    // Asks where to save a CSV file, proposing name in folder, and writes bytes there atomically.
    // Returns the file written; empty where the user cancelled or the write failed (then told in
    // the error box).
    static QString SaveCsv(QWidget* parent, const QString& caption, const QString& folder,
                           const QString& name, const std::string& bytes);

    static QString ErrorText(const QString& text);
    // The longest text a box shows. A failure may quote a line of a list file, which can be of
    // any length, and a box lays out its whole text before it appears: 10,000 characters take
    // a second, a megabyte minutes.
    static constexpr qsizetype ShownLength = 2000;
    // The text cut to ShownLength characters, with a German note where it was cut.
    static QString Shortened(const QString& text);
    // The executable's file name without folder, cut at its first full stop, the first character
    // upper case and the rest lower case: "/usr/bin/profitrate" gives "Profitrate".
    static QString TitleFromExecutable(const QString& path);
    static QString ApplicationTitle();

    // Test seam: while recording, boxes and beeps are logged instead of shown, so no test ever
    // waits on a modal dialog. Entries read "message: <text>", "error: <text>", "beep",
    // "question: <text>" or "dialog: <title>"; a dialog is answered by the answer set last, which
    // may fill it in first, or rejected where none is set; a question by the answer set last, or
    // by its last answer (the one of Escape) where none is set.
    static void SetRecording(bool on);
    static void SetNextDialogAnswer(std::function<int(QDialog&)> answer);
    static void SetNextAnswer(const QString& answer);
    static QStringList& Recorded();
};
