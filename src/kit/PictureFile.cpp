/*
 * Vets a Windows bitmap's header by hand before Qt decodes it: the pixel count is capped, and
 * uncompressed or bitfield data must fit every row the header promises within the file. Only then
 * does QImageReader read it as BMP, and any failure yields a null image.
 */
#include "PictureFile.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>

#include <cstdlib>

namespace {

constexpr int FileHeaderSize = 14;
constexpr int CoreHeaderSize = 12;
constexpr int InfoHeaderMinSize = 40;
constexpr quint32 UncompressedRgb = 0;
constexpr quint32 Bitfields = 3;

struct BitmapHeader
{
    qint64 pixelOffset = 0;
    qint64 width = 0;
    qint64 height = 0;
    int bitsPerPixel = 0;
    quint32 compression = UncompressedRgb;
};

bool parseHeader(const QByteArray &bytes, BitmapHeader &header)
{
    // Requires the file header plus the smallest (core) header before reading any field.
    if (bytes.size() < FileHeaderSize + CoreHeaderSize || !bytes.startsWith("BM"))
        return false;
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    header.pixelOffset = qFromLittleEndian<quint32>(data + 10);
    const quint32 infoSize = qFromLittleEndian<quint32>(data + FileHeaderSize);
    const uchar *info = data + FileHeaderSize;
    // A core header has 16-bit unsigned sizes and no compression field, so compression keeps its
    // uncompressed default.
    if (infoSize == CoreHeaderSize) {
        header.width = qFromLittleEndian<quint16>(info + 4);
        header.height = qFromLittleEndian<quint16>(info + 6);
        header.bitsPerPixel = qFromLittleEndian<quint16>(info + 10);
        return true;
    }
    if (infoSize < InfoHeaderMinSize || bytes.size() < FileHeaderSize + InfoHeaderMinSize)
        return false;
    header.width = qFromLittleEndian<qint32>(info + 4);
    // A negative height means top-down rows; taking abs of a 64-bit value keeps INT_MIN from
    // overflowing.
    header.height = std::abs(qint64(qFromLittleEndian<qint32>(info + 8)));
    header.bitsPerPixel = qFromLittleEndian<quint16>(info + 14);
    header.compression = qFromLittleEndian<quint32>(info + 16);
    return true;
}

} // namespace

QImage loadBitmapFile(const QString &path, qint64 maxPixels)
{
    const QFileInfo fileInfo(path);
    if (!fileInfo.isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};

    BitmapHeader header;
    if (!parseHeader(file.peek(FileHeaderSize + InfoHeaderMinSize), header))
        return {};
    // Width and height are 64-bit, so their product cannot overflow before it is compared with the
    // cap.
    if (header.width <= 0 || header.height <= 0 || header.width * header.height > maxPixels)
        return {};
    // Qt's reader fills a short file's missing rows silently; refuse it instead.
    if (header.compression == UncompressedRgb || header.compression == Bitfields) {
        // Rows pad to 4 bytes: 10 pixels at 24 bits give (240 + 31) / 32 * 4 = 32 bytes.
        const qint64 stride = (header.width * header.bitsPerPixel + 31) / 32 * 4;
        if (header.pixelOffset + stride * header.height > file.size())
            return {};
    }

    QImageReader reader(&file, "bmp");
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}
