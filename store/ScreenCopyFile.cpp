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
constexpr char PngStart[] = "\x89PNG";

QByteArray ReadWhole(const QString& path, qint64 most)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > most)
        return {};
    return file.readAll();
}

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
        orvimg::writeQuickPng(descriptor, opaque.width(), opaque.height(), [&opaque](std::int32_t row, std::uint8_t* bgr) {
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
    const QByteArray bytes = ReadWhole(path, LargestScreenCopyBytes);
    if (!bytes.startsWith(PngStart))
        return ReadBitmapFile(path);
    const std::optional<orvimg::QuickPngSize> size =
        orvimg::quickPngSize(BytesOf(bytes), std::size_t(bytes.size()), LongestScreenCopySide);
    if (!size)
        return {};
    QImage picture(size->width, size->height, QImage::Format_RGB32);
    if (picture.isNull() ||
        !orvimg::readQuickPng(BytesOf(bytes), std::size_t(bytes.size()), LongestScreenCopySide,
                              reinterpret_cast<std::uint32_t*>(picture.bits()),
                              std::size_t(picture.bytesPerLine()) / sizeof(std::uint32_t)))
        return {};
    return picture;
}

QSize ScreenCopySizeOf(const QString& path)
{
    // The header lies in the first bytes of the file.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray start = file.read(64);
    if (!start.startsWith(PngStart))
        return Bmp24SizeOf(path);
    const std::optional<orvimg::QuickPngSize> size =
        orvimg::quickPngSize(BytesOf(start), std::size_t(start.size()), LongestScreenCopySide);
    return size ? QSize(size->width, size->height) : QSize();
}
