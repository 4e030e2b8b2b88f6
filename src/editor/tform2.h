// The values editor: the 18 measures in a grid, saved as the own list.
#pragma once

#include <QStringList>
#include <QWidget>
#include <memory>

#include "measures/measure_list.h"
#include "string_grid.h"

class ListCheckWindow;
class QLabel;
class QPushButton;

class TForm2 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    // "Werte" on the start screen: loads EditList, fills the grid, shows. Fails with the list
    // file's failure; the editor is then not shown.
    void Werte();

    // "Speichern": refuses cells the list or the game cannot use, and asks before it saves a list
    // with which some order of picks stops the game.
    void Button2Click();
    // "Zurück": where edits are unsaved, first asks whether to save them.
    void Button3Click();
    // Lets only digits, "-", the decimal separator and backspace into the amount columns; the
    // other decimal mark ("." or ",") is typed as the separator.
    void StringGrid1KeyPress(QObject* sender, QChar& key);
    // "Liste prüfen": what the list in the grid does to every game it allows.
    void CheckButtonClick();
    // Asks what becomes of unsaved edits; true where the editor may close. The start screen asks
    // it too before it ends the program.
    bool MayClose();

    std::unique_ptr<MeasureList> EditList; // the list being edited, from "Werte" to "Zurück"

    StringGrid* StringGrid1;
    QPushButton* Button2;
    QPushButton* Button3;
    // Beside the buttons: tells that the last "Speichern" saved, until the next edit.
    QLabel* SavedNote;
    // At the left of the row of buttons, after them in the tab order.
    QPushButton* CheckButton;
    ListCheckWindow* CheckWindow = nullptr; // made at the first check

    // The separator the amount columns admit, the one the game reads amounts with.
    char DecimalSeparator;

    // A cell differs from the text it was last filled with or saved with.
    bool HasUnsavedEdits() const;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The title-bar close button: where edits are unsaved, first asks whether to save them.
    void closeEvent(QCloseEvent* event) override;

private:
    // Writes the grid into EditList and saves it; false where a cell was refused with a
    // message. Fails with the list file's failure.
    bool Save();
    // The grid's names and amounts as a list, for the check; a character the code page lacks
    // leaves its line empty.
    MeasureList GridList() const;
    QStringList GridNames() const;
    // The first cell holding a character the list file cannot store, or an amount the game
    // cannot read, as a message; empty when every cell can be saved.
    QString UnsavableCellMessage() const;

    bool placed_ = false; // centred on the first showing only
    // The text of every normal cell as last filled from the list or saved, row by row; a cell
    // that differs holds an unsaved edit.
    QStringList savedCells_;
};
