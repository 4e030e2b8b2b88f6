// The title picture as the build stores it, decoded from title_picture.png.
#pragma once

#include <QtGlobal>

// The header, then height rows of 32-bit pixels (QImage::Format_RGB32), bytesPerLine apart.
// Numbers in the header are 32-bit little-endian; 16 bytes keep the pixels aligned.
struct TitlePictureHeader
{
    char magic[4] = {'X', 'R', 'G', 'B'};
    quint32 width = 0;
    quint32 height = 0;
    quint32 bytesPerLine = 0;
};
