// The start screen: title picture, info text, help switch, the ways to the editor and the game.
#pragma once

#include <QWidget>
#include <functional>

class QAction;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTextEdit;

class TForm3 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);

    void FormCreate();
    void BitBtn1Click();      // "Info"
    void BitBtn2Click();      // "Werte"
    void BitBtn3Click();      // "Start"
    void Button1Click();      // "Hilfen"
    void RadioButton1Click(); // "anzeigen" became checked
    void RadioButton2Click(); // "nicht anzeigen" became checked

    // Asked before closing ends the program; false keeps the program running.
    void SetCloseCheck(std::function<bool()> mayClose) { mayClose_ = std::move(mayClose); }

    // Controls, owned by the window through Qt's parent chain.
    QLabel* Image1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
    QPushButton* Button1;
    QGroupBox* GroupBox1;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    // The info box, made at the first "Info": a text box lays out its empty document in the
    // application's font when made, a font nothing else on the start screen uses.
    QTextEdit* RichEdit1 = nullptr;
    // The credit line of the window's context menu; choosing it does nothing.
    QAction* CreditItem = nullptr;

signals:
    void editRequested();            // "Werte": the values editor opens on the lists
    void startRequested();           // "Start": this window is hidden, the game window shows
    void showHelpsChosen(bool show); // the help switch: comments in the game's status line

protected:
    // The start screen is the main window: closing it ends the program, also while the editor
    // is open, once the close check (unsaved edits) lets it.
    void closeEvent(QCloseEvent* event) override;

private:
    void MakeInfoBox();

    std::function<bool()> mayClose_;
};

// Larger files are refused with "Failed to Load Stream": an info text is a few pages.
inline constexpr qint64 InfoFileLimit = 16 * 1024 * 1024;
