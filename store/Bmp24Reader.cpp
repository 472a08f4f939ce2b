#include "store/Bmp24Reader.h"

#include "orvimg/picture_limits.h"
#include "store/BmpWriter.h"

#include <QFile>
#include <QIODevice>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>
#include <climits>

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
    if (width <= 0 || height <= 0 || qint64(width) * height > orvimg::kMaxPicturePixels)
        return std::nullopt;
    const qint64 rowBytes = Bmp24RowBytes(width);
    if (pixelsAt < FileHeaderBytes + infoBytes || file.size() < qint64(pixelsAt) + rowBytes * height)
        return std::nullopt;
    return Bmp24Layout{QSize(width, int(height)), bottomUp, pixelsAt, rowBytes};
}

QSize Bmp24SizeOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const std::optional<Bmp24Layout> layout = ReadBmp24Layout(file);
    return layout ? layout->size : QSize();
}

QImage ReadBmp24(QIODevice& file)
{
    const std::optional<Bmp24Layout> layout = ReadBmp24Layout(file);
    if (!layout)
        return {};
    QImage image(layout->size, QImage::Format_RGB32);
    if (image.isNull() || !ReadBmp24Rows(file, *layout, 0, layout->size.height(), image))
        return {};
    return image;
}

bool ReadBmp24Rows(QIODevice& file, const Bmp24Layout& layout, int first, int count, QImage& into)
{
    const int width = layout.size.width();
    const int height = layout.size.height();
    if (into.size() != layout.size || into.format() != QImage::Format_RGB32 || first < 0 || count < 0 ||
        first + count > height)
        return false;
    // The wanted rows lie side by side in the file, in one order or the
    // other; a few of them are read at a time.
    constexpr qint64 ChunkBytes = 1 << 20;
    const qint64 rowBytes = layout.rowBytes;
    const int rowsPerChunk = int(std::max<qint64>(1, ChunkBytes / rowBytes));
    QByteArray chunk;
    for (int done = 0; done < count;) {
        const int rows = std::min(rowsPerChunk, count - done);
        // Stored rows of this chunk, in file order.
        const int topRow = first + done;
        const qint64 firstStored = layout.bottomUp ? qint64(height) - topRow - rows : topRow;
        chunk.resize(rows * rowBytes);
        if (!file.seek(layout.pixelsAt + firstStored * rowBytes) ||
            file.read(chunk.data(), chunk.size()) != chunk.size())
            return false;
        for (int i = 0; i < rows; ++i) {
            const int y = layout.bottomUp ? topRow + rows - 1 - i : topRow + i;
            auto* out = reinterpret_cast<QRgb*>(into.scanLine(y));
            const auto* in = reinterpret_cast<const uchar*>(chunk.constData()) + i * rowBytes;
            for (int x = 0; x < width; ++x, in += 3)
                out[x] = qRgb(in[2], in[1], in[0]);
        }
        done += rows;
    }
    return true;
}

QImage ReadBitmapFile(const QString& path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        QImage bitmap = ReadBmp24(file);
        if (!bitmap.isNull())
            return bitmap;
    }
    // Not the library's own kind of bitmap: Qt reads it, within a memory
    // limit raised to what the picture needs.
    QImageReader reader(path);
    const QSize size = reader.size();
    // Four bytes a pixel as Qt holds it, plus room for the row padding.
    const qint64 neededMegabytes =
        size.isValid() ? (qint64(size.width()) * size.height() * 4) / (1024 * 1024) + 16 : 0;
    const int previousLimit = QImageReader::allocationLimit();
    const bool raise = previousLimit > 0 && neededMegabytes > previousLimit;
    if (raise)
        QImageReader::setAllocationLimit(int(qMin<qint64>(neededMegabytes, INT_MAX)));
    QImage bitmap = reader.read();
    if (raise)
        QImageReader::setAllocationLimit(previousLimit);
    return bitmap;
}
