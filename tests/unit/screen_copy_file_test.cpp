// The screen copies' PNG: what is written reads back pixel for pixel, also
// a PNG of Qt's own with every row filter; a bitmap of an older run still
// reads; a damaged, odd or oversized file gives no picture.
#include "orvimg/packed_pixels.h"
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
    QRandomGenerator noise(7);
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
        const QString path = Path("copy.screen.png");
        QFile::remove(path);
        ASSERT_TRUE(WriteScreenCopy(path, picture));
        EXPECT_EQ(ScreenCopySizeOf(path), size);
        EXPECT_TRUE(ReadScreenCopy(path) == picture);
        EXPECT_TRUE(QImage(path, "PNG").convertToFormat(QImage::Format_RGB32) == picture);
    }
    // Never over a file that is there.
    EXPECT_FALSE(WriteScreenCopy(Path("copy.screen.png"), PhotoLike(4, 4)));
}

TEST_F(ScreenCopyFile, ReadsPngsOfEveryRowFilterAndBitmapsOfOlderRuns)
{
    const QImage picture = PhotoLike(300, 200);
    // Qt picks a filter for each row.
    ASSERT_TRUE(picture.save(Path("qt.png"), "PNG", 0));
    EXPECT_TRUE(ReadScreenCopy(Path("qt.png")) == picture);
    ASSERT_TRUE(WriteBitmap24(Path("old.screen.bmp"), picture));
    EXPECT_EQ(ScreenCopySizeOf(Path("old.screen.bmp")), picture.size());
    EXPECT_TRUE(ReadScreenCopy(Path("old.screen.bmp")) == picture);
}

TEST_F(ScreenCopyFile, GivesNoPictureForADamagedOddOrOversizedFile)
{
    ASSERT_TRUE(WriteScreenCopy(Path("good.png"), PhotoLike(64, 48)));
    const QByteArray good = orvimg_test::readFile(Path("good.png"));
    const auto changed = [&good](int at, char value) {
        QByteArray bytes = good;
        bytes[at] = value;
        return bytes;
    };
    // IHDR's data begins at 16: width, height, then depth, colour type,
    // compression, filter set and interlacing at 24..28.
    struct Case {
        const char* name;
        QByteArray bytes;
        bool sizeReadable;
    };
    QImage grey(20, 20, QImage::Format_Grayscale8);
    grey.fill(128);
    ASSERT_TRUE(grey.save(Path("grey.png"), "PNG"));
    const Case cases[] = {
        {"empty", {}, false},
        {"truncated", good.left(good.size() / 2), true},
        {"no end", good.left(good.size() - 12), true},
        {"damaged pixels", changed(good.size() - 20, char(good[good.size() - 20] ^ 0x40)), true},
        {"sixteen bits", changed(24, 16), false},
        {"interlaced", changed(28, 1), false},
        {"no width", changed(16, 0).left(17) + QByteArray(3, '\0') + good.mid(20), false},
        {"too wide", changed(18, 0x7f), false},
        {"grey", orvimg_test::readFile(Path("grey.png")), false},
        {"not a picture", QByteArray("\x89PNG\r\n\x1a\n but nothing after"), false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const QString path = Path("bad.png");
        ASSERT_TRUE(orvimg_test::writeFile(path, row.bytes));
        EXPECT_TRUE(ReadScreenCopy(path).isNull());
        EXPECT_EQ(ScreenCopySizeOf(path).isEmpty(), !row.sizeReadable);
    }
}
