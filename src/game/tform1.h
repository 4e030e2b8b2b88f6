// The game window: 18 tiles, the name field, the formula, the status line and the highscore.
#pragma once

#include <QWidget>

class TForm1 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
};
