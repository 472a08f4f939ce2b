// The graphics library's output side: a picture read only for the screen,
// kept without loss, and made at exactly the pixels an output needs, turned,
// cropped and sharpened, in one resampling from the original, and in a
// printer's colours when it has a profile.
#include "orvimg/orvimg.h"
#include "tests/unit/orvimg_test_support.h"
#include "tests/unit/picture_difference.h"

#include <QColorSpace>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>

using namespace orvimg_test;

namespace {

QString corpus(const QString& file)
{
    return QString::fromLocal8Bit(qgetenv("ZOLLETA_TEST_DATA")) + "/corpus/" + file;
}

QByteArray path(const QString& file)
{
    return QFile::encodeName(file);
}

struct Rendered {
    int result = 0;
    QImage picture;
};

Rendered render(const QString& source, int turns, QSize size, QRect crop, int sharpening, const QString& into)
{
    const int result = _RenderPicture(path(source).constData(), turns, size.width(), size.height(), crop.x(),
                                      crop.y(), crop.width(), crop.height(), sharpening, 300, path(into).constData());
    return {result, result == 1 ? QImage(into) : QImage()};
}

class OrvimgOutput : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QString file(const QString& name) const { return folder.filePath(name); }
    // A plain 24-bit bitmap, the kind the scanner and GIMP hand over.
    QString plainBitmap(const QImage& image)
    {
        const QString bitmap = file("plain.bmp");
        EXPECT_TRUE(image.convertToFormat(QImage::Format_RGB888).save(bitmap, "BMP"));
        return bitmap;
    }
};

// Every orientation a camera writes stands the same way for the screen,
// with the upright size told.
TEST_F(OrvimgOutput, ScreenCopyStandsUprightForEveryOrientationTag)
{
    std::optional<std::array<QColor, 4>> first;
    for (int tag = 1; tag <= 8; ++tag) {
        SCOPED_TRACE(tag);
        const QString screen = file(QStringLiteral("screen-%1.zpx").arg(tag));
        int width = 0;
        int height = 0;
        ASSERT_EQ(_ReadPictureForScreen(path(corpus(QStringLiteral("exif-orientation/Landscape_%1.jpg").arg(tag))),
                                        path(screen), 200, &width, &height),
                  1);
        const QImage copy = readScreenCopy(screen);
        EXPECT_EQ(QSize(width, height), QSize(600, 450));
        EXPECT_EQ(copy.size(), QSize(200, 150));
        const auto colours = quadrantColours(copy);
        if (!first)
            first = colours;
        for (int corner = 0; corner < 4; ++corner)
            EXPECT_TRUE(near(colours[corner], (*first)[corner], 40)) << corner;
    }
}

TEST_F(OrvimgOutput, RefusedPicturesLeaveTheirFilesAlone)
{
    QFile garbage(file("garbage.jpg"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a picture at all");
    garbage.close();
    int width = 7;
    int height = 7;
    for (const QString& source : {file("missing.jpg"), file("garbage.jpg")}) {
        EXPECT_EQ(_ReadPictureForScreen(path(source), path(file("screen.zpx")), 200, &width, &height),
                  ORVIMG_UNREADABLE);
        EXPECT_EQ(_KeepPictureLossless(path(source), path(file("kept.png")), path(file("screen.zpx")), 200, &width,
                                       &height),
                  ORVIMG_UNREADABLE);
        EXPECT_NE(render(source, 0, {10, 10}, {0, 0, 10, 10}, ORVIMG_SHARPEN_OFF, file("out.bmp")).result, 1);
    }
    EXPECT_EQ(QSize(width, height), QSize(0, 0));
    EXPECT_FALSE(QFile::exists(file("screen.zpx")));
    EXPECT_FALSE(QFile::exists(file("kept.png")));
    EXPECT_FALSE(QFile::exists(file("out.bmp")));
    // A crop outside the picture is no request at all.
    const QString plain = plainBitmap(distinctPixels(20, 10));
    EXPECT_NE(render(plain, 0, {20, 10}, {15, 0, 10, 10}, ORVIMG_SHARPEN_OFF, file("out.bmp")).result, 1);
    EXPECT_NE(render(plain, 4, {20, 10}, {0, 0, 20, 10}, ORVIMG_SHARPEN_OFF, file("out.bmp")).result, 1);
    EXPECT_FALSE(QFile::exists(file("out.bmp")));
}

// A bitmap kept as PNG comes back pixel for pixel; a tagged photo is kept
// standing upright.
TEST_F(OrvimgOutput, LosslessCopyKeepsEveryPixelAndStandsUpright)
{
    const QImage picture = distinctPixels(37, 23);
    int width = 0;
    int height = 0;
    ASSERT_EQ(_KeepPictureLossless(path(plainBitmap(picture)), path(file("kept.png")), path(file("screen.zpx")), 16,
                                   &width, &height),
              1);
    EXPECT_EQ(QSize(width, height), picture.size());
    expectSamePixels(QImage(file("kept.png")).convertToFormat(QImage::Format_RGB32), picture);
    EXPECT_EQ(readScreenCopy(file("screen.zpx")).size(), QSize(16, 10));

    ASSERT_EQ(_KeepPictureLossless(path(corpus("exif-orientation/Landscape_6.jpg")), path(file("photo.png")),
                                   path(file("photo.bmp")), 200, &width, &height),
              1);
    const QImage kept(file("photo.png"));
    EXPECT_EQ(kept.size(), QSize(600, 450));
    EXPECT_EQ(QSize(width, height), kept.size());
}

// Made at its own size, the picture is its own pixels; turned, it is the
// picture turned; a crop is that part of it, exactly.
TEST_F(OrvimgOutput, OwnSizeTurnedAndCroppedIsExact)
{
    const QImage picture = distinctPixels(31, 17);
    const QString plain = plainBitmap(picture);
    for (int turns = 0; turns < 4; ++turns) {
        SCOPED_TRACE(turns);
        const QImage turned = picture.transformed(QTransform().rotate(90 * turns));
        const Rendered whole =
            render(plain, turns, turned.size(), turned.rect(), ORVIMG_SHARPEN_OFF, file("whole.bmp"));
        ASSERT_EQ(whole.result, 1);
        expectSamePixels(whole.picture.convertToFormat(QImage::Format_RGB32), turned);
        const QRect crop(3, 5, 9, 7);
        const Rendered part = render(plain, turns, turned.size(), crop, ORVIMG_SHARPEN_OFF, file("part.bmp"));
        ASSERT_EQ(part.result, 1);
        expectSamePixels(part.picture.convertToFormat(QImage::Format_RGB32), turned.copy(crop));
    }
}

// Only the printed part is made, turned and sharpened: it has every pixel
// it has as part of the whole picture, at the picture's edges and inside.
TEST_F(OrvimgOutput, APartIsThatPartOfTheWholePictureTurnedAndSharpened)
{
    const QString plain = plainBitmap(distinctPixels(50, 40));
    for (int turns = 0; turns < 4; ++turns) {
        SCOPED_TRACE(turns);
        const QSize size = turns % 2 ? QSize(72, 90) : QSize(90, 72);
        const Rendered whole =
            render(plain, turns, size, QRect(QPoint(0, 0), size), ORVIMG_SHARPEN_HIGH, file("whole.bmp"));
        ASSERT_EQ(whole.result, 1);
        for (const QRect& crop : {QRect(0, 0, 20, 11), QRect(31, 17, 9, 23), QRect(size.width() - 13,
                                                                                    size.height() - 7, 13, 7)}) {
            SCOPED_TRACE(crop.x());
            const Rendered part = render(plain, turns, size, crop, ORVIMG_SHARPEN_HIGH, file("part.bmp"));
            ASSERT_EQ(part.result, 1);
            expectSamePixels(part.picture.convertToFormat(QImage::Format_RGB32),
                             whole.picture.convertToFormat(QImage::Format_RGB32).copy(crop));
        }
    }
}

// A wide photo filling a tall A3 cell at 720 dpi is 312 megapixels whole
// at that scale, but its printed part is 100: that part is made.
TEST_F(OrvimgOutput, TheSizeLimitCountsThePrintedPartOnly)
{
    const QString wide = file("wide.png");
    ASSERT_TRUE(distinctPixels(440, 200).save(wide));
    const QSize whole(26193, 11906);
    const QRect printed(8887, 0, 8419, 11906);
    const QString into = file("a3.bmp");
    ASSERT_EQ(_RenderPicture(path(wide).constData(), 0, whole.width(), whole.height(), printed.x(), printed.y(),
                             printed.width(), printed.height(), ORVIMG_SHARPEN_OFF, 720, path(into).constData()),
              1);
    EXPECT_EQ(QFileInfo(into).size(), 54 + qint64((printed.width() * 3 + 3) & ~3) * printed.height());
    // A part over the limit is still refused, and nothing is written.
    const QString over = file("over.bmp");
    EXPECT_EQ(_RenderPicture(path(wide).constData(), 0, 40000, 18182, 0, 0, 20000, 18182, ORVIMG_SHARPEN_OFF, 720,
                             path(over).constData()),
              ORVIMG_TOO_LARGE);
    EXPECT_FALSE(QFileInfo::exists(over));
}

// One-pixel black and white stripes made at a third of their size average
// to grey, where sampling without averaging would keep stripes.
TEST_F(OrvimgOutput, ReductionAveragesFineDetail)
{
    QImage stripes(600, 90, QImage::Format_RGB32);
    for (int x = 0; x < stripes.width(); ++x)
        for (int y = 0; y < stripes.height(); ++y)
            stripes.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    const Rendered reduced =
        render(plainBitmap(stripes), 0, {200, 30}, {0, 0, 200, 30}, ORVIMG_SHARPEN_OFF, file("grey.bmp"));
    ASSERT_EQ(reduced.result, 1);
    ASSERT_EQ(reduced.picture.size(), QSize(200, 30));
    for (int x = 2; x < 198; ++x)
        EXPECT_NEAR(qGray(reduced.picture.pixel(x, 15)), 127, 4) << x;
}

// Sharpening steepens an edge: the sides of it move apart, more with each
// level; off leaves the resampled picture as it is.
TEST_F(OrvimgOutput, SharpeningStrengthensEdgesByLevel)
{
    QImage edge(400, 40, QImage::Format_RGB32);
    edge.fill(qRgb(80, 80, 80));
    for (int y = 0; y < edge.height(); ++y)
        for (int x = 200; x < edge.width(); ++x)
            edge.setPixel(x, y, qRgb(170, 170, 170));
    const QString plain = plainBitmap(edge);
    int lastSpread = -1;
    for (const int level : {ORVIMG_SHARPEN_OFF, ORVIMG_SHARPEN_LOW, ORVIMG_SHARPEN_STANDARD, ORVIMG_SHARPEN_HIGH}) {
        SCOPED_TRACE(level);
        const Rendered made = render(plain, 0, {200, 20}, {0, 0, 200, 20}, level, file("edge.bmp"));
        ASSERT_EQ(made.result, 1);
        int darkest = 255;
        int lightest = 0;
        for (int x = 90; x < 110; ++x) {
            darkest = std::min(darkest, qGray(made.picture.pixel(x, 10)));
            lightest = std::max(lightest, qGray(made.picture.pixel(x, 10)));
        }
        const int spread = lightest - darkest;
        EXPECT_GT(spread, lastSpread);
        lastSpread = spread;
        if (level == ORVIMG_SHARPEN_OFF) {
            EXPECT_NEAR(qGray(made.picture.pixel(50, 10)), 80, 1);
            EXPECT_NEAR(qGray(made.picture.pixel(150, 10)), 170, 1);
        }
    }
}

// A photo of the corpus with no profile of its own.
const QString fujifilm = QStringLiteral("exif-samples/fujifilm-mx1700.jpg");

// Colour profiles of colord's test set (package colord-data).
QString colordProfile(const char* name)
{
    return QStringLiteral("/usr/share/color/icc/colord/") + QLatin1String(name);
}

Rendered renderForPrinter(const QString& source, QSize size, const QString& profile, int intent, bool blackPoint,
                          const QString& into)
{
    const int result = _RenderPictureForPrinter(path(source).constData(), 0, size.width(), size.height(), 0, 0,
                                                size.width(), size.height(), ORVIMG_SHARPEN_OFF, 300,
                                                path(profile).constData(), intent, blackPoint ? 1 : 0,
                                                path(into).constData());
    return {result, result == 1 ? QImage(into).convertToFormat(QImage::Format_RGB32) : QImage()};
}

// Runs libvips' own command line tool; false when it fails or is missing.
bool runVips(const QStringList& arguments)
{
    const QString vips = QStandardPaths::findExecutable(QStringLiteral("vips"));
    if (vips.isEmpty())
        return false;
    QProcess process;
    process.start(vips, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// A picture converted by libvips itself, whole, from its embedded profile
// (sRGB when it has none, or when embedded is false) to profile, as the
// reference the picture worker's output is held to.
QImage vipsConverted(const QString& source, const QString& profile, int intent, bool blackPoint, bool embedded,
                     const QString& into)
{
    QStringList arguments {QStringLiteral("icc_transform"), source, into, profile, QStringLiteral("--input-profile"),
                           QStringLiteral("srgb"), QStringLiteral("--intent"),
                           intent == ORVIMG_INTENT_RELATIVE ? QStringLiteral("relative")
                                                            : QStringLiteral("perceptual")};
    if (embedded)
        arguments << QStringLiteral("--embedded");
    // The tool turns compensation on whenever the option is named.
    if (blackPoint)
        arguments << QStringLiteral("--black-point-compensation");
    return runVips(arguments) ? QImage(into).convertToFormat(QImage::Format_RGB32) : QImage();
}

struct ProfileCase {
    const char* name;
    // Makes the source picture in folder from the corpus; empty on failure.
    std::function<QString(const QString& folder)> source;
    const char* printerProfile;
    int intent;
    bool blackPoint;
    // The source carries an RGB profile other than sRGB: taken for sRGB, it
    // would print otherwise.
    bool rgbProfileOfItsOwn;
};

void PrintTo(const ProfileCase& row, std::ostream* out)
{
    *out << row.name;
}

// A corpus photo converted by libvips to another colour space, with that
// space's profile embedded.
QString taggedPhoto(const QString& folder, const QString& original, const QString& profile, const char* name)
{
    const QString made = folder + QLatin1Char('/') + QLatin1String(name);
    return runVips({QStringLiteral("icc_transform"), original, made + QStringLiteral("[Q=95]"), profile})
               ? made
               : QString();
}

// Kept without loss, a photo with a profile of its own keeps its colours
// and its profile, for the printer's profile to convert from once; its
// screen copy is in sRGB.
TEST_F(OrvimgOutput, LosslessCopyKeepsTheEmbeddedProfile)
{
    const QString adobe = colordProfile("AdobeRGB1998.icc");
    const QString source = taggedPhoto(folder.path(), corpus(fujifilm), adobe, "adobe.jpg");
    ASSERT_FALSE(source.isEmpty());
    int width = 0;
    int height = 0;
    ASSERT_EQ(_KeepPictureLossless(path(source), path(file("kept.png")), path(file("screen.zpx")), 1000, &width,
                                   &height),
              1);
    QFile profile(adobe);
    ASSERT_TRUE(profile.open(QIODevice::ReadOnly));
    const QImage kept(file("kept.png"));
    EXPECT_EQ(kept.colorSpace().iccProfile(), profile.readAll());
    const QImage original = QImage(source).convertToFormat(QImage::Format_RGB32);
    EXPECT_GE(Psnr(kept.convertToFormat(QImage::Format_RGB32), original), 40.0);
    const QImage inSrgb = original.convertedToColorSpace(QColorSpace(QColorSpace::SRgb));
    const QImage screen = readScreenCopy(file("screen.zpx"));
    EXPECT_GT(Psnr(screen, inSrgb), Psnr(screen, original));
}

class OrvimgPrinterColours : public OrvimgOutput, public ::testing::WithParamInterface<ProfileCase> {};

// Made for a printer at its own size, a picture is libvips' own conversion
// of the whole picture from the profile it carries to the printer's: the
// picture's profile is honoured, and the conversion happens once.
TEST_P(OrvimgPrinterColours, IsLibvipsOwnConversionFromItsProfileToThePrinters)
{
    const ProfileCase& row = GetParam();
    const QString source = row.source(folder.path());
    ASSERT_FALSE(source.isEmpty()) << "the source picture could not be made (is libvips-tools installed?)";
    const QImage expected = vipsConverted(source, colordProfile(row.printerProfile), row.intent, row.blackPoint,
                                          true, file("expected.png"));
    ASSERT_FALSE(expected.isNull());
    const Rendered made = renderForPrinter(source, expected.size(), colordProfile(row.printerProfile), row.intent,
                                           row.blackPoint, file("made.bmp"));
    ASSERT_EQ(made.result, 1);
    const double fidelity = Psnr(made.picture, expected);
    EXPECT_GE(fidelity, 40.0);
    // Taken for sRGB, a picture with a profile of its own would come out
    // visibly different.
    if (row.rgbProfileOfItsOwn) {
        const QImage asSrgb = vipsConverted(source, colordProfile(row.printerProfile), row.intent, row.blackPoint,
                                            false, file("as-srgb.png"));
        EXPECT_LT(Psnr(made.picture, asSrgb), fidelity - 5.0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, OrvimgPrinterColours,
    ::testing::Values(
        ProfileCase {"AdobeRgbPhotoToSrgbPrinter",
                     [](const QString& folder) {
                         return taggedPhoto(folder, corpus(fujifilm), colordProfile("AdobeRGB1998.icc"), "adobe.jpg");
                     },
                     "sRGB.icc", ORVIMG_INTENT_PERCEPTUAL, true, true},
        ProfileCase {"AdobeRgbPhotoToBluishPrinterRelative",
                     [](const QString& folder) {
                         return taggedPhoto(folder, corpus(fujifilm), colordProfile("AdobeRGB1998.icc"), "adobe.jpg");
                     },
                     "Bluish.icc", ORVIMG_INTENT_RELATIVE, false, true},
        ProfileCase {"UntaggedPhotoCountsAsSrgb", [](const QString&) { return corpus(fujifilm); }, "Bluish.icc",
                     ORVIMG_INTENT_PERCEPTUAL, true, false},
        ProfileCase {"CmykPhotoWithItsProfile",
                     [](const QString& folder) {
                         return taggedPhoto(folder, corpus(QStringLiteral("libjpeg-turbo/testorig.jpg")),
                                            QStringLiteral("cmyk"), "cmyk.jpg");
                     },
                     "Bluish.icc", ORVIMG_INTENT_RELATIVE, true, false}),
    [](const ::testing::TestParamInfo<ProfileCase>& info) { return std::string(info.param.name); });

// Red made for a printer whose profile swaps red and green comes out green;
// without a profile, red stays red. A profile that cannot be read, or one of
// another colour space than RGB, makes nothing.
TEST_F(OrvimgOutput, APrintersProfileConvertsTheColoursOnceOrRefuses)
{
    QImage solidRed(40, 30, QImage::Format_RGB32);
    solidRed.fill(qRgb(255, 0, 0));
    const QString red = plainBitmap(solidRed);
    struct Row {
        QString profile;
        int result;
        QColor colour;
    };
    const Row rows[] = {
        {colordProfile("SwappedRedAndGreen.icc"), 1, QColor(0, 255, 0)},
        {QString(), 1, QColor(255, 0, 0)},
        {file("missing.icc"), ORVIMG_UNREADABLE, QColor()},
        {QStringLiteral("/usr/share/color/icc/Gray.icc"), ORVIMG_UNREADABLE, QColor()},
        {red, ORVIMG_UNREADABLE, QColor()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.profile.toStdString());
        const Rendered made =
            renderForPrinter(red, {40, 30}, row.profile, ORVIMG_INTENT_PERCEPTUAL, true, file("made.bmp"));
        EXPECT_EQ(made.result, row.result);
        if (row.result == 1)
            EXPECT_TRUE(near(made.picture.pixelColor(20, 15), row.colour, 3))
                << made.picture.pixelColor(20, 15).name().toStdString();
        QFile::remove(file("made.bmp"));
    }
    // A request the worker does not know is refused before it starts.
    EXPECT_NE(_RenderPictureForPrinter(path(red).constData(), 0, 40, 30, 0, 0, 40, 30, ORVIMG_SHARPEN_OFF, 300,
                                       path(colordProfile("sRGB.icc")).constData(), 7, 1,
                                       path(file("made.bmp")).constData()),
              1);
    EXPECT_FALSE(QFile::exists(file("made.bmp")));
}

}  // namespace
