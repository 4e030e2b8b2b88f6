// The program-wide references to the three windows, created once at start-up, and what each
// window offers the other two.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include "measures/measure_list.h"

class TForm1;
class TForm2;
class TForm3;

extern TForm1* Form1; // game window
extern TForm2* Form2; // values editor
extern TForm3* Form3; // start screen, the main window

// The start screen as the editor and the game window see it. TForm3 is one.
class StartScreenForm : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    std::unique_ptr<MeasureList> EditList; // the values editor's list, from "Werte" to "Zurück"
    bool ShowHelps = true;                 // comments readable in the game window's status line
};

// The values editor as the start screen sees it. TForm2 is one.
class EditorForm : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    // "Werte" on the start screen: loads the start screen's EditList, fills the grid, shows.
    // Fails with the list file's failure; the editor is then not shown.
    virtual void Werte() = 0;
};

// The same three windows as the other windows reach them, set with Form1, Form2 and Form3, so
// that no window needs another one's header. Each is null again once its window is gone.
namespace Forms {
extern QPointer<QWidget> Game;
extern QPointer<EditorForm> Editor;
extern QPointer<StartScreenForm> Start;
} // namespace Forms
