// Reading the library's 24-bit bitmaps back, including those larger than
// Qt's own reader accepts.
#include "store/Bmp24Reader.h"
#include "store/BmpWriter.h"
#include "store/SparseImage.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// The headers of a 24-bit bitmap of width x height (negative: top-down).
QByteArray Headers(qint32 width, qint32 height, quint16 bits = 24, quint32 compression = 0)
{
    const qint64 rowBytes = Bmp24RowBytes(width);
    QByteArray header(54, '\0');
    const auto put32 = [&](int at, quint32 value) { qToLittleEndian(value, header.data() + at); };
    const auto put16 = [&](int at, quint16 value) { qToLittleEndian(value, header.data() + at); };
    header[0] = 'B';
    header[1] = 'M';
    put32(2, quint32(54 + rowBytes * qAbs(height)));
    put32(10, 54);
    put32(14, 40);
    put32(18, quint32(width));
    put32(22, quint32(height));
    put16(26, 1);
    put16(28, bits);
    put32(30, compression);
    return header;
}

// A 3 x 2 picture: top row red, green, blue; bottom row white, black, grey.
QByteArray SmallBitmap(bool bottomUp)
{
    const QByteArray top = QByteArray::fromHex("0000ff" "00ff00" "ff0000") + QByteArray(3, '\0');
    const QByteArray bottom = QByteArray::fromHex("ffffff" "000000" "808080") + QByteArray(3, '\0');
    return Headers(3, bottomUp ? 2 : -2) + (bottomUp ? bottom + top : top + bottom);
}

QImage Read(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return ReadBmp24(buffer);
}

TEST(ReadBmp24, ReadsRowsInEitherOrder)
{
    for (const bool bottomUp : {true, false}) {
        const QImage image = Read(SmallBitmap(bottomUp));
        ASSERT_EQ(image.size(), QSize(3, 2)) << bottomUp;
        EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
        EXPECT_EQ(image.pixel(1, 0), qRgb(0, 255, 0));
        EXPECT_EQ(image.pixel(2, 0), qRgb(0, 0, 255));
        EXPECT_EQ(image.pixel(0, 1), qRgb(255, 255, 255));
        EXPECT_EQ(image.pixel(2, 1), qRgb(128, 128, 128));
    }
}

// A few rows of a tall picture, in either stored order, land in the same
// rows of a sparse image of the picture's size; the rest stay untouched.
TEST(ReadBmp24, ReadsChosenRowsIntoASparseImage)
{
    constexpr int Height = 40;
    const auto rowColour = [](int y) { return qRgb(y * 5, 255 - y * 5, y); };
    for (const bool bottomUp : {true, false}) {
        QByteArray bytes = Headers(2, bottomUp ? Height : -Height);
        for (int stored = 0; stored < Height; ++stored) {
            const QRgb colour = rowColour(bottomUp ? Height - 1 - stored : stored);
            const QByteArray pixel = QByteArray(1, char(qBlue(colour))) + char(qGreen(colour)) + char(qRed(colour));
            bytes += pixel + pixel + QByteArray(2, '\0');
        }
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        const std::optional<Bmp24Layout> layout = ReadBmp24Layout(buffer);
        ASSERT_TRUE(layout);
        QImage rows = SparseImage(layout->size);
        ASSERT_TRUE(ReadBmp24Rows(buffer, *layout, 17, 5, rows));
        for (int y = 0; y < Height; ++y)
            EXPECT_EQ(rows.pixel(1, y), y >= 17 && y < 22 ? rowColour(y) : qRgb(0, 0, 0)) << bottomUp << ' ' << y;
        EXPECT_FALSE(ReadBmp24Rows(buffer, *layout, 38, 3, rows));
    }
}

TEST(ReadBmp24, RefusesWhatItDoesNotKnowOrWhatIsShort)
{
    const QByteArray whole = SmallBitmap(true);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"cut short", whole.left(whole.size() - 1)},
        {"32 bits a pixel", Headers(3, 2, 32) + QByteArray(24, '\0')},
        {"compressed", Headers(3, 2, 24, 1) + QByteArray(16, '\0')},
        {"no width", Headers(0, 2)},
        {"over the picture limit", Headers(30000, 20000)},
        {"not a bitmap", QByteArray("\x89PNG\r\n\x1a\n") + QByteArray(60, '\0')},
    };
    for (const auto& row : cases)
        EXPECT_TRUE(Read(row.bytes).isNull()) << row.name;
}

// Qt refuses bitmaps of more than 16384 x 16384 pixels; the library writes
// them up to 300 megapixels, and they are read. The file is sparse: only
// its corners are written.
TEST(ReadBitmapFile, ReadsBitmapsLargerThanQtAccepts)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("large.bmp"));
    const qint32 width = 20000, height = 15000;
    const qint64 rowBytes = Bmp24RowBytes(width);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Headers(width, height));
        ASSERT_TRUE(file.resize(54 + rowBytes * height));
        ASSERT_TRUE(file.seek(54));  // the bottom row comes first
        file.write(QByteArray::fromHex("0000ff"));
        ASSERT_TRUE(file.seek(54 + rowBytes * (height - 1) + 3 * (width - 1)));  // top right
        file.write(QByteArray::fromHex("ff0000"));
    }
    const QImage image = ReadBitmapFile(path);
    ASSERT_EQ(image.size(), QSize(width, height));
    EXPECT_EQ(image.pixel(0, height - 1), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(width - 1, 0), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(width / 2, height / 2), qRgb(0, 0, 0));
}

}  // namespace
