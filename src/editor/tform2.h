// The values editor: the 18 measures in a grid, saved as the own list.
#pragma once

#include <QWidget>

class TForm2 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    // "Werte" on the start screen: loads the start screen's EditList, fills the grid, shows.
    void Werte();
};
