// Build step: decodes the title picture once, so the program shows it without inflating a PNG.
// Usage: decode_title_picture IN.png OUT.raw (the layout is in title_picture.h).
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
    const QImage image(QString::fromLocal8Bit(argv[1]));
    if (image.isNull() || image.format() != QImage::Format_Indexed8) {
        std::fprintf(stderr, "%s: not a picture with a palette\n", argv[1]);
        return 1;
    }
    TitlePictureHeader header;
    header.width = qToLittleEndian(quint32(image.width()));
    header.height = qToLittleEndian(quint32(image.height()));
    header.bytesPerLine = qToLittleEndian(quint32(image.bytesPerLine()));
    header.colorCount = qToLittleEndian(quint32(image.colorCount()));

    QByteArray out(reinterpret_cast<const char*>(&header), sizeof header);
    for (const QRgb colour : image.colorTable()) {
        const quint32 little = qToLittleEndian(quint32(colour));
        out.append(reinterpret_cast<const char*>(&little), sizeof little);
    }
    out.append(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());

    QSaveFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit()) {
        std::fprintf(stderr, "%s: cannot write\n", argv[2]);
        return 1;
    }
    return 0;
}
