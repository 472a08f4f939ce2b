// The screen copies' file: what is written reads back pixel for pixel; a
// bitmap of an older run still reads; a damaged, odd or oversized file gives
// no picture.
#include "store/ScreenCopyFile.h"
#include "store/PictureStore.h"
#include "tests/unit/orvimg_test_support.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Noise over smooth shapes, as a reduced photo looks.
QImage PhotoLike(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    // The fixed seed gives the same noise on each run, so a failed comparison can be repeated.
    QRandomGenerator noise(7);
    // Red is a ramp with noise of 0 to 8 added, and it wraps at 256: near the right edge of a wide
    // picture 254 + 8 becomes 6.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y,
                             qRgb((x * 255 / width + int(noise.bounded(9))) % 256, (y * 255 / height) % 256,
                                  int(noise.bounded(256))));
    return picture;
}

class ScreenCopyFile : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QString Path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
};

}  // namespace

TEST_F(ScreenCopyFile, ReadsBackWhatItWrotePixelForPixel)
{
    for (const QSize size : {QSize(1, 1), QSize(1280, 853), QSize(7, 1280), QSize(333, 2)}) {
        SCOPED_TRACE(size.width());
        const QImage picture = PhotoLike(size.width(), size.height());
        const QString path = Path("copy.screen.zpx");
        // WriteScreenCopy refuses a path that exists, so the copy of the size before has to go
        // first.
        QFile::remove(path);
        ASSERT_TRUE(WriteScreenCopy(path, picture));
        EXPECT_EQ(ScreenCopySizeOf(path), size);
        EXPECT_TRUE(ReadScreenCopy(path) == picture);
    }
    // Never over a file that is there.
    EXPECT_FALSE(WriteScreenCopy(Path("copy.screen.zpx"), PhotoLike(4, 4)));
}

TEST_F(ScreenCopyFile, ReadsTheBitmapsOfOlderRuns)
{
    const QImage picture = PhotoLike(300, 200);
    ASSERT_TRUE(WriteBitmap24(Path("old.screen.bmp"), picture));
    EXPECT_EQ(ScreenCopySizeOf(Path("old.screen.bmp")), picture.size());
    EXPECT_TRUE(ReadScreenCopy(Path("old.screen.bmp")) == picture);
}

TEST_F(ScreenCopyFile, GivesNoPictureForADamagedOddOrOversizedFile)
{
    ASSERT_TRUE(WriteScreenCopy(Path("good.zpx"), PhotoLike(64, 48)));
    const QByteArray good = orvimg_test::readFile(Path("good.zpx"));
    // Works on a copy of the good bytes, so each damaged case differs from the intact file in one
    // byte only.
    const auto changed = [&good](int at, char value) {
        QByteArray bytes = good;
        bytes[at] = value;
        return bytes;
    };
    // Eight bytes of signature, then width and height (little-endian) at 8
    // and 12, then the packed rows.
    struct Case {
        const char* name;
        QByteArray bytes;
        // Whether ScreenCopySizeOf still gives a size; ReadScreenCopy must give a null picture for
        // every row.
        bool sizeReadable;
    };
    QImage png(20, 20, QImage::Format_RGB32);
    png.fill(Qt::gray);
    ASSERT_TRUE(png.save(Path("picture.png"), "PNG"));
    // The good width is 64, stored as 40 00 00 00 in hexadecimal. Writing 63 or 0 at byte 8 makes
    // that the width, while 0x7f at byte 11, the highest of the four, makes it 0x7f000040, over
    // two thousand million. Flipping a bit with ^ 0x40 changes the byte whatever it held.
    const Case cases[] = {
        {"empty", {}, false},
        {"signature only", good.left(8), false},
        {"truncated", good.left(good.size() / 2), true},
        {"damaged pixels", changed(good.size() - 10, char(good[good.size() - 10] ^ 0x40)), true},
        {"bytes after the end", good + QByteArray(5, 'x'), true},
        {"narrower than its rows", changed(8, 63), true},
        {"no width", changed(8, 0), false},
        {"too wide", changed(11, 0x7f), false},
        {"a PNG", orvimg_test::readFile(Path("picture.png")), false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const QString path = Path("bad.zpx");
        ASSERT_TRUE(orvimg_test::writeFile(path, row.bytes));
        EXPECT_TRUE(ReadScreenCopy(path).isNull());
        // A QSize is empty when either side is zero or less, so a default QSize, which is -1 by
        // -1, counts as no size too.
        EXPECT_EQ(ScreenCopySizeOf(path).isEmpty(), !row.sizeReadable);
    }
}
