/*
 * Streams a 24-bit bitmap to disk without ever holding more than one encoded row. Begin settles
 * the size, opens the device and writes the headers; the band methods then count finished rows in
 * rowsWritten_, and Commit accepts the file only when that count reaches the height. Each failure
 * after that start runs through Fail, which keeps the message and drops the device, so open_ turns
 * later calls away.
 */
#include "store/BmpWriter.h"

#include "orvimg/bitmap_layout.h"

#include <QImage>
#include <cerrno>
#include <cstring>
#include <fcntl.h>

namespace {

constexpr qint64 LargestFile = 0xFFFFFFFFLL;

// The page bitmap tells no resolution.
QByteArray Headers(int width, int height)
{
    const auto header = orvimg::bitmapHeader(orvimg::bitmapLayout(width, height), 0, 0);
    return QByteArray(reinterpret_cast<const char*>(header.data()), qsizetype(header.size()));
}

}  // namespace

// Width 5 has 15 bytes of pixels and so a row of 16.
qint64 Bmp24RowBytes(int width) { return orvimg::bitmapLayout(width, 1).rowStride; }

std::optional<qint64> Bmp24FileSize(int width, int height)
{
    if (width <= 0 || height <= 0)
        return std::nullopt;
    const qint64 size = qint64(orvimg::bitmapLayout(width, height).fileSize);
    if (size > LargestFile)
        return std::nullopt;
    return size;
}

BmpWriter::BmpWriter(const QString& path) : path_(path) {}

BmpWriter::~BmpWriter() { Abandon(); }

// The message is stored before Abandon destroys the device it may have come from. Returning false
// lets callers hand the result straight on.
bool BmpWriter::Fail(const QString& error)
{
    error_ = error;
    Abandon();
    return false;
}

bool BmpWriter::Begin(int width, int height)
{
    const std::optional<qint64> size = Bmp24FileSize(width, height);
    if (!size)
        return Fail(QStringLiteral("A Windows bitmap file cannot hold a picture of %1 x %2 pixels; "
                                   "choose a smaller size.")
                        .arg(width)
                        .arg(height));
    file_.emplace(path_);
    if (!file_->IsOpen())
        return Fail(file_->ErrorString());
    open_ = true;
    width_ = width;
    height_ = height;
    rowsWritten_ = 0;
    // The padding bytes are zeroed here once; the band loop overwrites only the three bytes of
    // each pixel, so they stay zero in every row.
    row_ = QByteArray(Bmp24RowBytes(width), '\0');

    // Filesystems that cannot reserve space are written to as they are.
    const int reserved = posix_fallocate(file_->Device().handle(), 0, *size);
    // posix_fallocate returns its error number and does not set errno.
    if (reserved != 0 && reserved != EOPNOTSUPP && reserved != EINVAL)
        return Fail(QString::fromLocal8Bit(std::strerror(reserved)));

    const QByteArray headers = Headers(width, height);
    if (file_->Device().write(headers) != headers.size())
        return Fail(file_->ErrorString());
    return true;
}

bool BmpWriter::WriteBandTopDown(const QImage& band)
{
    if (!open_)
        return false;
    // The stored rows that must lie below this band. With height 100, a first band of 30 rows
    // starts at stored row 70 and a second at 40; a band reaching past the bottom gives a negative
    // number.
    const qint64 lowestRow = height_ - rowsWritten_ - band.height();
    if (lowestRow < 0 || !file_->Device().seek(orvimg::kBitmapHeaderSize + lowestRow * row_.size()))
        return Fail(QStringLiteral("The bitmap's rows do not fit the file."));
    return AppendBandBottomUp(band);
}

bool BmpWriter::AppendBandBottomUp(const QImage& band)
{
    if (!open_)
        return false;
    if (band.format() != QImage::Format_RGB32 || band.width() != width_ ||
        rowsWritten_ + band.height() > height_)
        return Fail(QStringLiteral("The bitmap's rows do not fit the file."));
    char* out = row_.data();
    for (int y = band.height() - 1; y >= 0; --y) {
        const QRgb* pixel = reinterpret_cast<const QRgb*>(band.constScanLine(y));
        char* at = out;
        for (int x = 0; x < width_; ++x, at += 3) {
            at[0] = char(qBlue(pixel[x]));
            at[1] = char(qGreen(pixel[x]));
            at[2] = char(qRed(pixel[x]));
        }
        if (file_->Device().write(row_) != row_.size())
            return Fail(file_->ErrorString());
        ++rowsWritten_;
    }
    return true;
}

bool BmpWriter::Commit()
{
    if (!open_)
        return false;
    // The space was reserved in full, so the file's length would not show missing rows; only the
    // count does.
    if (rowsWritten_ != height_)
        return Fail(QStringLiteral("The bitmap is not complete."));
    open_ = false;
    const bool committed = file_->Commit();
    if (!committed)
        error_ = file_->ErrorString();
    // The error text has to be fetched before this, since the device goes whatever the outcome.
    file_.reset();
    return committed;
}

// Harmless to repeat: after Commit, or before Begin, there is no device left to drop.
void BmpWriter::Abandon()
{
    file_.reset();
    open_ = false;
}
