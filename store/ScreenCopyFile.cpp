#include "store/ScreenCopyFile.h"

#include "orvimg/packed_pixels.h"
#include "store/Bmp24Reader.h"
#include "store/StoredPicture.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A screen copy's longer side is at most ScreenSourceLimit; a little room
// for copies kept at another limit before.
constexpr int LongestScreenCopySide = 4 * ScreenSourceLimit;
// Far more than the largest screen copy takes, even uncompressed.
constexpr qint64 LargestScreenCopyBytes = qint64(LongestScreenCopySide) * LongestScreenCopySide * 4;

const std::uint8_t* BytesOf(const QByteArray& bytes) { return reinterpret_cast<const std::uint8_t*>(bytes.constData()); }

}  // namespace

bool WriteScreenCopy(const QString& path, const QImage& picture)
{
    if (picture.isNull())
        return false;
    const QImage opaque = picture.convertToFormat(QImage::Format_RGB32);
    const QByteArray name = QFile::encodeName(path);
    const int descriptor = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return false;
    bool written =
        orvimg::writePackedPixels(descriptor, opaque.width(), opaque.height(), [&opaque](std::int32_t row, std::uint8_t* bgr) {
            const auto* pixel = reinterpret_cast<const QRgb*>(opaque.constScanLine(row));
            for (int x = 0; x < opaque.width(); ++x, bgr += 3) {
                bgr[0] = std::uint8_t(qBlue(pixel[x]));
                bgr[1] = std::uint8_t(qGreen(pixel[x]));
                bgr[2] = std::uint8_t(qRed(pixel[x]));
            }
        });
    written = ::close(descriptor) == 0 && written;
    if (!written)
        ::unlink(name.constData());
    return written;
}

QImage ReadScreenCopy(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > LargestScreenCopyBytes)
        return {};
    // Mapped, not copied: the file is read once, straight into the picture.
    const std::size_t size = std::size_t(file.size());
    const std::uint8_t* bytes = size > 0 ? file.map(0, file.size()) : nullptr;
    if (!bytes || !orvimg::arePackedPixels(bytes, size)) {
        // A screen copy of an older run: the library's own plain bitmap,
        // never a file of another kind.
        file.seek(0);
        const QImage bitmap = ReadBmp24(file);
        return qMax(bitmap.width(), bitmap.height()) <= LongestScreenCopySide ? bitmap : QImage();
    }
    const std::optional<orvimg::PackedPixelsSize> packed = orvimg::packedPixelsSize(bytes, size, LongestScreenCopySide);
    if (!packed)
        return {};
    QImage picture(packed->width, packed->height, QImage::Format_RGB32);
    if (picture.isNull() ||
        !orvimg::readPackedPixels(bytes, size, LongestScreenCopySide, reinterpret_cast<std::uint32_t*>(picture.bits()),
                                  std::size_t(picture.bytesPerLine()) / sizeof(std::uint32_t)))
        return {};
    return picture;
}

QSize ScreenCopySizeOf(const QString& path)
{
    // The size lies in the first bytes of the file.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray start = file.read(64);
    if (!orvimg::arePackedPixels(BytesOf(start), std::size_t(start.size())))
        return Bmp24SizeOf(path);
    const std::optional<orvimg::PackedPixelsSize> size =
        orvimg::packedPixelsSize(BytesOf(start), std::size_t(start.size()), LongestScreenCopySide);
    return size ? QSize(size->width, size->height) : QSize();
}
