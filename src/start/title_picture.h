// The title picture as the build stores it, decoded from title_picture.png.
#pragma once

#include <QtGlobal>

// The header, then colorCount colours (ARGB), then height rows of colour indexes, bytesPerLine
// apart. Numbers are 32-bit little-endian.
struct TitlePictureHeader
{
    char magic[4] = {'P', 'A', 'L', '8'};
    quint32 width = 0;
    quint32 height = 0;
    quint32 bytesPerLine = 0;
    quint32 colorCount = 0;
};
