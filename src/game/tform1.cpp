/*
 * Sets up the game window at a fixed 794 by 517.
 */
#include "tform1.h"

TForm1::TForm1(QWidget* parent) : QWidget(parent)
{
    setFixedSize(794, 517);
}
