// The values editor: the 18 measures in a grid, saved as the own list.
#pragma once

#include "shell/forms.h"
#include "string_grid.h"

class QPushButton;

class TForm2 : public EditorForm
{
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    void Werte() override; // "Werte" on the start screen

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
