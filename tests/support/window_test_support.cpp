#include "window_test_support.h"

#include <QRegularExpression>

#include "app/forms.h"
#include "game/tform1.h"

int TileCount()
{
    return int(Form1->findChildren<BevelPanel*>(QRegularExpression("^Tile\\d+$")).size());
}
