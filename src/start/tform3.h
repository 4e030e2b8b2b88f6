// The start screen: title picture, info text, help switch, the ways to the editor and the game.
#pragma once

#include <QWidget>
#include <memory>

#include "measures/measure_list.h"

class TForm3 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);

    void BitBtn1Click(); // "Info"
    void BitBtn2Click(); // "Werte"
    void BitBtn3Click(); // "Start"

    std::unique_ptr<MeasureList> EditList; // the values editor's list, from "Werte" to "Zurück"
    bool ShowHelps = true;                 // comments readable in the game window's status line
};
