/*
 * Decodes an uncompressed 24-bit bitmap into an RGB32 image, one stored row at a time.
 * ReadBmp24Layout checks the header against the picture limit and the device's size, and ReadBmp24
 * allocates an image only once that has succeeded. The header is read from the device's current
 * position but the pixels are sought from its start, so the device must stand at 0 when it is
 * passed in.
 */
#include "output/Bmp24Reader.h"

#include "orvimg/picture_limits.h"
#include "output/BmpWriter.h"

#include <QIODevice>
#include <QtEndian>

namespace {

constexpr int FileHeaderBytes = 14;
constexpr int SmallestInfoHeader = 40;

template <typename T>
T Field(const QByteArray& header, int at)
{
    return qFromLittleEndian<T>(header.constData() + at);
}

}  // namespace

// The layout of an uncompressed 24-bit bitmap whose pixels the file holds
// whole; nothing for any other file.
std::optional<Bmp24Layout> ReadBmp24Layout(QIODevice& file)
{
    const QByteArray header = file.read(FileHeaderBytes + SmallestInfoHeader);
    if (header.size() < FileHeaderBytes + SmallestInfoHeader || !header.startsWith("BM"))
        return std::nullopt;
    const quint32 pixelsAt = Field<quint32>(header, 10);
    const quint32 infoBytes = Field<quint32>(header, 14);
    const qint32 width = Field<qint32>(header, 18);
    const qint32 signedHeight = Field<qint32>(header, 22);
    const quint16 planes = Field<quint16>(header, 26);
    const quint16 bitsPerPixel = Field<quint16>(header, 28);
    const quint32 compression = Field<quint32>(header, 30);
    if (infoBytes < SmallestInfoHeader || planes != 1 || bitsPerPixel != 24 || compression != 0)
        return std::nullopt;
    // A negative height stores the top row first.
    const bool bottomUp = signedHeight > 0;
    const qint64 height = bottomUp ? qint64(signedHeight) : -qint64(signedHeight);
    // The product is taken in 64 bits because 70000 x 70000 is 4,900,000,000, more than an int
    // holds. A stored height of 0 is turned away here too.
    if (width <= 0 || height <= 0 || qint64(width) * height > orvimg::kMaxPicturePixels)
        return std::nullopt;
    const qint64 rowBytes = Bmp24RowBytes(width);
    // A 5 x 2 picture has rows of 16 bytes, so 32 bytes must follow pixelsAt.
    if (pixelsAt < FileHeaderBytes + infoBytes || file.size() < qint64(pixelsAt) + rowBytes * height)
        return std::nullopt;
    return Bmp24Layout{QSize(width, int(height)), bottomUp, pixelsAt, rowBytes};
}

QImage ReadBmp24(QIODevice& file)
{
    const std::optional<Bmp24Layout> layout = ReadBmp24Layout(file);
    if (!layout)
        return {};
    const int width = layout->size.width();
    const qint64 height = layout->size.height();
    const bool bottomUp = layout->bottomUp;
    const qint64 rowBytes = layout->rowBytes;
    const qint64 pixelsAt = layout->pixelsAt;

    QImage image(width, int(height), QImage::Format_RGB32);
    if (image.isNull())
        return {};
    QByteArray row(rowBytes, Qt::Uninitialized);
    // The info header may be longer than the 40 bytes read, so the pixels need not follow at byte
    // 54.
    if (!file.seek(pixelsAt))
        return {};
    for (qint64 stored = 0; stored < height; ++stored) {
        if (file.read(row.data(), rowBytes) != rowBytes)
            return {};
        // With 3 rows stored bottom-up, stored row 0 becomes y = 2 and stored row 2 becomes y = 0.
        const int y = int(bottomUp ? height - 1 - stored : stored);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        const auto* in = reinterpret_cast<const uchar*>(row.constData());
        // Pixels are stored blue, green, red. The loop stops at width, which leaves the row's
        // padding bytes unused.
        for (int x = 0; x < width; ++x, in += 3)
            out[x] = qRgb(in[2], in[1], in[0]);
    }
    return image;
}
