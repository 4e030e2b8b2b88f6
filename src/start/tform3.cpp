#include "tform3.h"

#include "app/forms.h"
#include "editor/tform2.h"
#include "game/tform1.h"

TForm3::TForm3(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Ein Spiel"));
    setFixedSize(585, 523);
}

void TForm3::BitBtn1Click() {}

void TForm3::BitBtn2Click()
{
    Form2->Werte();
}

void TForm3::BitBtn3Click()
{
    hide();
    Form1->show();
}
