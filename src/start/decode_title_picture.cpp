// Build step: decodes the title picture once into the pixels the start screen shows, so the
// program neither inflates a PNG nor converts colours. Usage: decode_title_picture IN OUT.
#include <QImage>
#include <QSaveFile>
#include <QtEndian>
#include <cstdio>

#include "title_picture.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s IN.png OUT.raw\n", argv[0]);
        return 2;
    }
    const QImage picture(QString::fromLocal8Bit(argv[1]));
    if (picture.isNull() || picture.hasAlphaChannel()) {
        std::fprintf(stderr, "%s: not an opaque picture\n", argv[1]);
        return 1;
    }
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    TitlePictureHeader header;
    header.width = qToLittleEndian(quint32(image.width()));
    header.height = qToLittleEndian(quint32(image.height()));
    header.bytesPerLine = qToLittleEndian(quint32(image.bytesPerLine()));

    QByteArray out(reinterpret_cast<const char*>(&header), sizeof header);
    out.append(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    QSaveFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit()) {
        std::fprintf(stderr, "%s: cannot write\n", argv[2]);
        return 1;
    }
    return 0;
}
