#include "tform2.h"

TForm2::TForm2(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(
        QStringLiteral("Hier können Änderungen der Werte für das Spiel eingegeben werden"));
    setFixedSize(979, 515);
}

void TForm2::Werte()
{
    show();
}
