// The values editor: the 18 measures in a grid, saved as the own list.
#pragma once

#include <QWidget>

#include "string_grid.h"

class QPushButton;

class TForm2 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    // "Werte" on the start screen: loads the start screen's EditList, fills the grid, shows.
    // Fails with the list file's failure; the editor is then not shown.
    void Werte();

    void Button2Click(); // "Speichern"
    void Button3Click(); // "Zurück"
    // Lets only digits, "-", the decimal separator and backspace into the amount columns.
    void StringGrid1KeyPress(QObject* sender, QChar& key);

    StringGrid* StringGrid1;
    QPushButton* Button2;
    QPushButton* Button3;

    // The separator the amount columns admit, the one the game reads amounts with.
    char DecimalSeparator;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The first cell holding a character the list file cannot store, as a message; empty when
    // every cell can be saved.
    QString UnsavableCellMessage() const;

    bool placed_ = false; // centred on the first showing only
};
