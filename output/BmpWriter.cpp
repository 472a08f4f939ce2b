/*
 * Writes a 24-bit bitmap of known size row by row, so the whole picture never has to be in memory.
 * Begin reserves the space and writes the headers, AppendBandBottomUp adds rows starting from the
 * picture's bottom, and Commit puts the finished file in place. A failure in Begin or while
 * appending abandons the file, and so does destroying the writer before Commit; the target path
 * then keeps what it had.
 */
#include "output/BmpWriter.h"

#include <QImage>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <fcntl.h>

namespace {

constexpr qint64 FileHeaderBytes = 14;
constexpr qint64 InfoHeaderBytes = 40;
constexpr qint64 HeaderBytes = FileHeaderBytes + InfoHeaderBytes;
constexpr qint64 LargestFile = 0xFFFFFFFFLL;

void Put16(char* at, quint16 value) { qToLittleEndian(value, at); }
void Put32(char* at, quint32 value) { qToLittleEndian(value, at); }

// Fields not set here stay zero from the fill. The caller must pass a size from Bmp24FileSize,
// since the format keeps it in 32 bits.
QByteArray Headers(int width, int height, qint64 fileSize)
{
    QByteArray headers(HeaderBytes, '\0');
    char* at = headers.data();
    at[0] = 'B';
    at[1] = 'M';
    Put32(at + 2, quint32(fileSize));
    Put32(at + 10, quint32(HeaderBytes));
    at += FileHeaderBytes;
    Put32(at, quint32(InfoHeaderBytes));
    Put32(at + 4, quint32(width));
    Put32(at + 8, quint32(height));  // positive: bottom row first
    Put16(at + 12, 1);               // planes
    Put16(at + 14, 24);              // bits per pixel
    Put32(at + 16, 0);               // no compression
    Put32(at + 20, quint32(fileSize - HeaderBytes));
    return headers;
}

}  // namespace

// Rows are padded to a multiple of 4 bytes: a width of 5 gives 15 bytes, rounded up to 16.
qint64 Bmp24RowBytes(int width) { return (qint64(width) * 3 + 3) / 4 * 4; }

// A 5 x 2 picture takes 54 + 2 * 16 = 86 bytes. One of 40000 x 40000 would take 4,800,000,054,
// over the 32-bit limit, and gets nothing.
std::optional<qint64> Bmp24FileSize(int width, int height)
{
    if (width <= 0 || height <= 0)
        return std::nullopt;
    const qint64 size = HeaderBytes + Bmp24RowBytes(width) * qint64(height);
    if (size > LargestFile)
        return std::nullopt;
    return size;
}

BmpWriter::BmpWriter(const QString& path) : file_(path) {}

BmpWriter::~BmpWriter() { Abandon(); }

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
    if (!file_.open(QIODevice::WriteOnly))
        return Fail(file_.errorString());
    // Set before the next step that can fail: Abandon cancels the write only while open_ is true,
    // and would otherwise commit the unfinished file.
    open_ = true;
    width_ = width;
    height_ = height;
    rowsWritten_ = 0;
    // The zero fill gives the padding its value, as AppendBandBottomUp overwrites only the pixel
    // bytes.
    row_ = QByteArray(Bmp24RowBytes(width), '\0');

    // Filesystems that cannot reserve space are written to as they are.
    const int reserved = posix_fallocate(file_.handle(), 0, *size);
    if (reserved != 0 && reserved != EOPNOTSUPP && reserved != EINVAL)
        return Fail(QString::fromLocal8Bit(std::strerror(reserved)));

    const QByteArray headers = Headers(width, height, *size);
    if (file_.write(headers) != headers.size())
        return Fail(file_.errorString());
    return true;
}

// Bands must come bottom one first. A picture 10 rows high in bands of 4 takes rows 6 to 9, then 2
// to 5, then 0 and 1. A band that does not fit abandons the whole file, and later calls return
// false.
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
        if (file_.write(row_) != row_.size())
            return Fail(file_.errorString());
        ++rowsWritten_;
    }
    return true;
}

bool BmpWriter::Commit()
{
    if (!open_)
        return false;
    // The reservation may already have given the file its full length, so missing rows would not
    // show in its size.
    if (rowsWritten_ != height_)
        return Fail(QStringLiteral("The bitmap is not complete."));
    if (!file_.commit()) {
        error_ = file_.errorString();
        open_ = false;
        return false;
    }
    open_ = false;
    return true;
}

void BmpWriter::Abandon()
{
    if (open_)
        file_.cancelWriting();
    // QSaveFile removes its temporary file when it is cancelled and closed.
    if (file_.isOpen())
        file_.commit();
    open_ = false;
}
