// Writes the window icon as a Windows .ico, for the resource that gives tunora.exe its icon:
// 256 pixels as PNG, the small sizes as 32-bit bitmaps with alpha, which every Windows reads.
// Built for the build machine (tools/hosticon) when the program is built for Windows.
#include "app/controls/artwork.h"

#include <QBuffer>
#include <QSaveFile>
#include <QGuiApplication>
#include <QImage>
#include <QtEndian>

#include <cstdio>

namespace {

void put16(QByteArray &out, quint16 value)
{
    value = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&value), 2);
}

void put32(QByteArray &out, quint32 value)
{
    value = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&value), 4);
}

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A BITMAPINFOHEADER, the rows bottom up in BGRA, and an AND mask of zeros (alpha decides).
QByteArray dib(const QImage &source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int size = image.width();
    QByteArray out;
    put32(out, 40);
    put32(out, quint32(size));
    put32(out, quint32(size * 2)); // the colour rows and the mask's
    put16(out, 1);
    put16(out, 32);
    put32(out, 0); // BI_RGB
    const int maskStride = ((size + 31) / 32) * 4;
    put32(out, quint32(size * size * 4 + maskStride * size));
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    for (int y = size - 1; y >= 0; --y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < size; ++x)
            put32(out, row[x]); // ARGB32 as a little-endian word is B, G, R, A
    }
    out.append(QByteArray(maskStride * size, '\0'));
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tunora_writeico FILE.ico\n");
        return 2;
    }
    const int sizes[] = {256, 48, 32, 24, 16};
    QList<QByteArray> images;
    for (int size : sizes) {
        const QImage image = tunora::windowIconPixmap(size).toImage();
        images.append(size >= 256 ? png(image) : dib(image));
    }

    QByteArray ico;
    put16(ico, 0);
    put16(ico, 1); // an icon, not a cursor
    put16(ico, quint16(images.size()));
    quint32 offset = quint32(6 + 16 * images.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        const int size = sizes[i];
        ico.append(char(size >= 256 ? 0 : size)); // 0 stands for 256
        ico.append(char(size >= 256 ? 0 : size));
        ico.append(char(0));
        ico.append(char(0));
        put16(ico, 1);
        put16(ico, 32);
        put32(ico, quint32(images[i].size()));
        put32(ico, offset);
        offset += quint32(images[i].size());
    }
    for (const QByteArray &image : images)
        ico.append(image);

    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(ico) != ico.size() || !file.commit()) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
