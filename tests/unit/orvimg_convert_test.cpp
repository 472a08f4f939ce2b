// The graphics library's picture side: conversion of every format this
// build reads into 24-bit bitmaps, orientation and transparency, bad and
// hostile files, conversion in place, the quarter turn and the format table.
#include "orvimg/orvimg.h"
#include "tests/unit/orvimg_test_support.h"

#include <QBuffer>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace orvimg_test;

namespace {

// Exercises the picture library through its C entry points: pictures are made in a temporary
// folder, converted or turned by path, and the resulting bitmap is read back and compared with the
// original. The helpers convert and turn wrap the raw calls, for which the tests expect 1 on
// success and 0 on failure. Other helpers build inputs whose right answer is known beforehand. Two
// parameterised fixtures extend OrvimgConvert, one for readable formats and one for bad input,
// where the old destination must survive. The last test checks the table of format names and file
// patterns.
int convert(const QString& source, const QString& destination)
{
    char buffer[1024] = {};
    // The UTF-8 byte arrays are temporaries that live until the end of the full expression, so
    // their pointers stay valid for the whole call.
    return _ConvertPicture(source.toUtf8().constData(), destination.toUtf8().constData(), buffer, 3, 0);
}

int turn(const QString& source, const QString& destination)
{
    char buffer[1024] = {};
    return _TransformPicture(source.toUtf8().constData(), destination.toUtf8().constData(), buffer, 0);
}

// The picture turned a quarter clockwise: the top-left pixel comes from the
// bottom-left corner.
QImage turnedClockwise(const QImage& image)
{
    // Width and height swap. A 13 x 6 picture becomes 6 x 13; its new pixel (0, 0) is read from
    // (0, 5) and its new pixel (5, 0) from (0, 0), so the old top-left corner ends up at the top
    // right.
    QImage turned(image.height(), image.width(), QImage::Format_RGB32);
    for (int y = 0; y < turned.height(); ++y)
        for (int x = 0; x < turned.width(); ++x)
            turned.setPixel(x, y, image.pixel(y, image.height() - 1 - x));
    return turned;
}

// A JPEG carrying an EXIF orientation tag: the camera was held so that the
// stored picture must be turned to stand upright.
QByteArray jpegWithOrientation(const QImage& image, quint16 orientation)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    // APP1 "Exif": a big-endian TIFF header and one IFD with the tag 0x0112.
    QByteArray exif("Exif\0\0", 6);
    // After the header, which puts the directory at offset 8, come an entry count of 1, the tag,
    // type 3 (a 16-bit number) and a value count of 1.
    exif += QByteArray::fromHex("4d4d002a00000008" "0001" "0112000300000001");
    // The value goes high byte first to match the big-endian header. It fills the first half of a
    // four-byte field, so two zero bytes pad it before the zero offset that ends the directory
    // chain; orientation 6 becomes 00 06 00 00.
    exif += char(orientation >> 8);
    exif += char(orientation & 0xff);
    exif += QByteArray::fromHex("0000" "00000000");
    QByteArray segment = QByteArray::fromHex("ffe1");
    // A segment's length counts its own two bytes but not the marker: 32 bytes of Exif data give
    // 34, written as 00 22.
    const int length = exif.size() + 2;
    segment += char(length >> 8);
    segment += char(length & 0xff);
    segment += exif;
    // The segment goes straight after the two-byte start marker, ahead of everything else Qt
    // wrote.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

bool writePdfPicture(const QString& path)
{
    QPdfWriter writer(path);
    writer.setResolution(150);
    // 2 x 1.5 inches at 150 dots an inch make 300 x 225 units, so with zero margins the picture
    // fills the page exactly. The PDF case expects a bitmap of 300 x 225, so the page size and
    // that case must change together.
    writer.setPageSize(QPageSize(QSizeF(2.0, 1.5), QPageSize::Inch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    painter.drawImage(QRect(0, 0, 300, 225), quadrantPicture(300, 225));
    // Ending the painter completes the PDF, so it has to happen before a caller reads the file.
    return painter.end();
}

// Paints three quadrants and leaves the bottom right without a shape, so it stays transparent. The
// halves come from integer division: 64 x 48 gives rectangles of 32 x 24. A larger declared size
// hardly lengthens the file, which is why a bad-file case can reuse this with 20000 x 20000.
QByteArray svgPicture(int width, int height)
{
    return QStringLiteral(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\">"
               "<rect x=\"0\" y=\"0\" width=\"%3\" height=\"%4\" fill=\"rgb(220,30,30)\"/>"
               "<rect x=\"%3\" y=\"0\" width=\"%3\" height=\"%4\" fill=\"rgb(30,200,60)\"/>"
               "<rect x=\"0\" y=\"%4\" width=\"%3\" height=\"%4\" fill=\"rgb(30,60,220)\"/>"
               "</svg>")
        .arg(width).arg(height).arg(width / 2).arg(height / 2).toUtf8();
}

class OrvimgConvert : public ::testing::Test {
public:
    // Public because a maker in the bad-file cases calls it from outside the fixture.
    QString path(const QString& name) const { return folder.filePath(name); }

protected:
    // A new folder for each test, removed with its contents when the fixture is destroyed, so
    // leftovers of one test cannot show up in another's listing.
    QTemporaryDir folder;
};

// ---- every format -------------------------------------------------------

struct FormatCase {
    // Serves as the test name and as the file suffix: the part after the last hyphen becomes the
    // suffix, so 16bit-png is saved as picture.png.
    const char* extension;
    // Chooses how the source is produced. Inside this struct the enumerator Qt hides the Qt
    // namespace, which would have to be written ::Qt here.
    enum Maker { Qt, Qt16, Vips, Svg, Pdf } maker;
    // The size expected of the bitmap. It does not steer the makers, which use fixed sizes: 300 x
    // 225 for the PDF and 64 x 48 for the rest.
    int width;
    int height;
    int tolerance;  // lossy formats
};

void PrintTo(const FormatCase& format, std::ostream* out)
{
    *out << format.extension;
}

// WithParamInterface adds the parameter alone; TestWithParam would bring in a second Test base
// beside the one from OrvimgConvert.
class OrvimgFormats : public OrvimgConvert, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(OrvimgFormats, ConvertsToA24BitBitmapOfTheSamePicture)
{
    const FormatCase& format = GetParam();
    const QString source = path(QStringLiteral("picture.") + QString(format.extension).section('-', -1));
    const QImage original = quadrantPicture(64, 48);
    switch (format.maker) {
    case FormatCase::Qt:
        // With no format named, Qt picks the writer from the suffix. 95 is the quality, which
        // keeps the JPEG's loss small.
        ASSERT_TRUE(original.save(source, nullptr, 95));
        break;
    case FormatCase::Qt16:
        ASSERT_TRUE(original.convertToFormat(QImage::Format_RGBA64).save(source));
        // Reading the file back proves that it holds 16 bits a channel (4 x 16 = 64); otherwise
        // this case could quietly repeat the 8-bit one.
        ASSERT_EQ(QImage(source).depth(), 64);
        break;
    case FormatCase::Vips:
        // The picture passes through a lossless PNG, so any loss on the way to the source file
        // comes from the target format.
        ASSERT_TRUE(original.save(path("made.png")));
        // Which formats can be written depends on how libvips was built, so a failed copy skips
        // the case instead of failing it.
        if (!runVips({"copy", path("made.png"), source}))
            GTEST_SKIP() << "this libvips cannot write " << format.extension;
        break;
    case FormatCase::Svg:
        ASSERT_TRUE(writeFile(source, svgPicture(64, 48)));
        break;
    case FormatCase::Pdf:
        ASSERT_TRUE(writePdfPicture(source));
        break;
    }
    const QString destination = path("zolt.bmp");
    ASSERT_EQ(convert(source, destination), 1) << format.extension;

    const QImage bitmap = expectBitmap(destination, format.width, format.height);
    // The colours are compared clockwise from the top left, so index 2 is the bottom right, the
    // corner that svgPicture leaves unpainted.
    const auto colours = quadrantColours(bitmap);
    // An SVG's empty corner is transparent and lands on white.
    const std::array<QColor, 4> expected {kTopLeft, kTopRight, kBottomRight, kBottomLeft};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(near(colours[i], expected[i], format.tolerance))
            << format.extension << " quadrant " << i << ": " << colours[i].name().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    EveryReadableFormat, OrvimgFormats,
    ::testing::Values(FormatCase {"png", FormatCase::Qt, 64, 48, 0}, FormatCase {"16bit-png", FormatCase::Qt16, 64, 48, 1},
                      FormatCase {"jpg", FormatCase::Qt, 64, 48, 24},
                      FormatCase {"bmp", FormatCase::Qt, 64, 48, 0}, FormatCase {"gif", FormatCase::Vips, 64, 48, 8},
                      FormatCase {"tif", FormatCase::Vips, 64, 48, 0}, FormatCase {"webp", FormatCase::Vips, 64, 48, 24},
                      FormatCase {"heic", FormatCase::Vips, 64, 48, 32}, FormatCase {"avif", FormatCase::Vips, 64, 48, 32},
                      FormatCase {"jxl", FormatCase::Vips, 64, 48, 24}, FormatCase {"jp2", FormatCase::Vips, 64, 48, 24},
                      FormatCase {"ppm", FormatCase::Vips, 64, 48, 0}, FormatCase {"svg", FormatCase::Svg, 64, 48, 2},
                      FormatCase {"pdf", FormatCase::Pdf, 300, 225, 8}),
    [](const ::testing::TestParamInfo<FormatCase>& info) {
        // Test names may not contain hyphens, so 16bit-png becomes 16bit_png.
        return QString(info.param.extension).replace('-', '_').toStdString();
    });

TEST_F(OrvimgConvert, KeepsEveryPixelOfALosslessPicture)
{
    // 13 pixels a row: 39 bytes, padded to 40 in the bitmap.
    // Paths are UTF-8.
    const QImage original = distinctPixels(13, 7);
    ASSERT_TRUE(original.save(path("Straße 写真.png"), "PNG"));
    ASSERT_EQ(convert(path("Straße 写真.png"), path("zolt ü.bmp")), 1);
    expectSamePixels(expectBitmap(path("zolt ü.bmp"), 13, 7), original);
}

TEST_F(OrvimgConvert, FlattensTransparencyOntoWhite)
{
    QImage picture(40, 20, QImage::Format_ARGB32);
    // Qt's transparent colour is black with alpha 0, so dropping the alpha instead of blending
    // would turn the left half black.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.fillRect(20, 0, 20, 20, QColor(0, 0, 0, 128));
    painter.end();
    ASSERT_TRUE(picture.save(path("glass.png")));

    ASSERT_EQ(convert(path("glass.png"), path("zolt.bmp")), 1);
    const QImage bitmap = expectBitmap(path("zolt.bmp"), 40, 20);
    EXPECT_TRUE(near(bitmap.pixelColor(5, 10), Qt::white, 0)) << bitmap.pixelColor(5, 10).name().toStdString();
    // Black at alpha 128 over white leaves 255 * (1 - 128 / 255) = 127 in each channel.
    EXPECT_TRUE(near(bitmap.pixelColor(30, 10), QColor(127, 127, 127), 2))
        << bitmap.pixelColor(30, 10).name().toStdString();
}

TEST_F(OrvimgConvert, StandsAPhotoUprightByItsOrientationTag)
{
    // Orientation 6: the stored picture is to be turned a quarter clockwise.
    ASSERT_TRUE(writeFile(path("camera.jpg"), jpegWithOrientation(quadrantPicture(64, 48), 6)));
    ASSERT_EQ(convert(path("camera.jpg"), path("zolt.bmp")), 1);

    const QImage bitmap = expectBitmap(path("zolt.bmp"), 48, 64);
    const auto colours = quadrantColours(bitmap);
    // A clockwise turn moves each corner one place on in the clockwise order, so the stored bottom
    // left now comes first.
    const std::array<QColor, 4> expected {kBottomLeft, kTopLeft, kTopRight, kBottomRight};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(near(colours[i], expected[i], 24)) << "quadrant " << i;
}

TEST_F(OrvimgConvert, ConvertsInPlace)
{
    const QImage original = distinctPixels(21, 9);
    // The format argument overrides the suffix, so the library has to go by the content and not by
    // the name.
    ASSERT_TRUE(original.save(path("zolt.bmp"), "PNG"));  // a PNG under the scratch name
    ASSERT_EQ(convert(path("zolt.bmp"), path("zolt.bmp")), 1);
    expectSamePixels(expectBitmap(path("zolt.bmp"), 21, 9), original);
    // Once more, now from the library's own bitmap.
    ASSERT_EQ(convert(path("zolt.bmp"), path("zolt.bmp")), 1);
    expectSamePixels(expectBitmap(path("zolt.bmp"), 21, 9), original);
    EXPECT_EQ(entriesOf(folder.path()), QStringList {"zolt.bmp"});
}

TEST_F(OrvimgConvert, ReadsABitmapStoredTopDown)
{
    // A plain 24-bit bitmap with a negative height, as some programs write.
    const QImage original = distinctPixels(5, 3);
    // The comma expression saves p.png before the call reads it, then yields its path as the
    // argument.
    ASSERT_EQ(convert((original.save(path("p.png")), path("p.png")), path("bottom-up.bmp")), 1);
    QByteArray bytes = readFile(path("bottom-up.bmp"));
    // Five pixels take 15 bytes, padded to the next multiple of four.
    const int stride = 16;
    // The file header (14 bytes) and the info header (40 bytes) are kept; the pixel rows follow
    // directly.
    QByteArray topDown = bytes.left(54);
    const qint32 negative = -3;
    // Offset 22 holds the signed height; a negative one means that the first stored row is the top
    // one.
    std::memcpy(topDown.data() + 22, &negative, 4);
    // The rows in the source run from bottom to top, so the last one stored, row 2, is the top of
    // the picture and is copied first.
    for (int row = 2; row >= 0; --row)
        topDown += bytes.mid(54 + row * stride, stride);
    ASSERT_TRUE(writeFile(path("top-down.bmp"), topDown));

    ASSERT_EQ(convert(path("top-down.bmp"), path("zolt.bmp")), 1);
    expectSamePixels(expectBitmap(path("zolt.bmp"), 5, 3), original);
}

// ---- bad and hostile files ----------------------------------------------

struct BadFileCase {
    const char* name;
    // Puts the bad input at source and returns false if it could not, which ends the test before
    // the library is called. The fixture is passed for a maker that needs another file in its
    // folder.
    std::function<bool(OrvimgConvert&, const QString& source)> make;
};

void PrintTo(const BadFileCase& file, std::ostream* out)
{
    *out << file.name;
}

class OrvimgBadFiles : public OrvimgConvert, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(OrvimgBadFiles, FailWithoutTouchingTheDestination)
{
    // The name carries no suffix, as in input-truncated_png, so it gives the library no hint of
    // the format.
    const QString source = path(QStringLiteral("input-") + GetParam().name);
    ASSERT_TRUE(GetParam().make(*this, source));
    // The previous picture stays where it was, and nothing else is left.
    ASSERT_TRUE(writeFile(path("zolt.bmp"), "previous picture"));
    // Taken once the source and the old destination are in place, so a later difference can only
    // come from the library calls, such as unfinished output left behind.
    const QStringList before = entriesOf(folder.path());

    EXPECT_EQ(convert(source, path("zolt.bmp")), 0);
    EXPECT_EQ(readFile(path("zolt.bmp")), QByteArray("previous picture"));
    EXPECT_EQ(entriesOf(folder.path()), before);
    EXPECT_EQ(turn(source, path("zolt.bmp")), 0);
    EXPECT_EQ(entriesOf(folder.path()), before);
}

QByteArray validFile(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 90);
    return bytes;
}

// The missing case creates nothing and still returns true, since the absent file is itself the
// input.
INSTANTIATE_TEST_SUITE_P(
    BadInput, OrvimgBadFiles,
    ::testing::Values(
        BadFileCase {"missing", [](OrvimgConvert&, const QString&) { return true; }},
        BadFileCase {"empty", [](OrvimgConvert&, const QString& s) { return writeFile(s, {}); }},
        BadFileCase {"text", [](OrvimgConvert&, const QString& s) { return writeFile(s, "Dear printer,\nthis is no picture.\n"); }},
        BadFileCase {"folder", [](OrvimgConvert&, const QString& s) { return QDir().mkdir(s); }},
        BadFileCase {"truncated_png",
                     [](OrvimgConvert&, const QString& s) {
                         const QByteArray png = validFile(distinctPixels(200, 200), "PNG");
                         // The first half keeps the header with its size of 200 x 200 while the
                         // pixel data stops early, so the damage may not show until the pixels are
                         // decoded.
                         return writeFile(s, png.left(png.size() / 2));
                     }},
        BadFileCase {"truncated_jpeg",
                     [](OrvimgConvert&, const QString& s) {
                         const QByteArray jpeg = validFile(distinctPixels(200, 200), "JPEG");
                         return writeFile(s, jpeg.left(jpeg.size() / 2));
                     }},
        BadFileCase {"truncated_bitmap",
                     [](OrvimgConvert&, const QString& s) {
                         const QByteArray bmp = validFile(distinctPixels(200, 200), "BMP");
                         return writeFile(s, bmp.left(bmp.size() / 2));
                     }},
        BadFileCase {"corrupt_png",
                     [](OrvimgConvert&, const QString& s) {
                         QByteArray png = validFile(distinctPixels(200, 200), "PNG");
                         // Starting at byte 100 spares the signature and the header chunk, which
                         // take up the first 33 bytes. XOR with a nonzero value changes every byte
                         // it touches.
                         for (int i = 100; i < png.size(); i += 7)
                             png[i] = char(png[i] ^ 0x5a);
                         return writeFile(s, png);
                     }},
        // Decompression bombs: small files that declare more pixels than the
        // library decodes (300 megapixels).
        BadFileCase {"bomb_svg", [](OrvimgConvert&, const QString& s) { return writeFile(s, svgPicture(20000, 20000)); }},
        BadFileCase {"bomb_bitmap_header",
                     [](OrvimgConvert&, const QString& s) {
                         QByteArray bmp = validFile(distinctPixels(4, 4), "BMP");
                         const qint32 huge = 20000;
                         // Width sits at offset 18 and height at 22. Together they now declare 400
                         // megapixels, while the file still holds the pixels of a 4 x 4 picture.
                         std::memcpy(bmp.data() + 18, &huge, 4);
                         std::memcpy(bmp.data() + 22, &huge, 4);
                         return writeFile(s, bmp);
                     }},
        BadFileCase {"bomb_png",
                     [](OrvimgConvert& test, const QString& s) {
                         // A valid PNG of 20000 x 20000 black pixels: 400 KB on disc.
                         return runVips({"black", test.path("bomb.png"), "20000", "20000"})
                             && QFile::rename(test.path("bomb.png"), s);
                     }}),
    [](const ::testing::TestParamInfo<BadFileCase>& info) { return std::string(info.param.name); });

TEST_F(OrvimgConvert, FailsWhenTheDestinationFolderIsMissing)
{
    ASSERT_TRUE(quadrantPicture(8, 8).save(path("p.png")));
    EXPECT_EQ(convert(path("p.png"), path("no-such-folder/zolt.bmp")), 0);
    // A null QString reaches the library as an empty, non-null C string, so null pointers need the
    // direct call that follows.
    EXPECT_EQ(convert(path("p.png"), QString()), 0);
    EXPECT_EQ(_ConvertPicture(nullptr, nullptr, nullptr, 3, 0), 0);
}

// ---- the quarter turn ---------------------------------------------------

TEST_F(OrvimgConvert, TurnsABitmapAQuarterClockwiseInPlace)
{
    // Neither width fills a multiple of four bytes, 13 * 3 = 39 before the turn and 6 * 3 = 18
    // after it, so row padding is exercised on both sides.
    const QImage original = distinctPixels(13, 6);
    ASSERT_TRUE(original.save(path("p.png")));
    ASSERT_EQ(convert(path("p.png"), path("zolt.bmp")), 1);

    ASSERT_EQ(turn(path("zolt.bmp"), path("zolt.bmp")), 1);
    expectSamePixels(expectBitmap(path("zolt.bmp"), 6, 13), turnedClockwise(original));
    // Four turns bring the picture back.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(turn(path("zolt.bmp"), path("zolt.bmp")), 1);
    expectSamePixels(expectBitmap(path("zolt.bmp"), 13, 6), original);
    EXPECT_EQ(entriesOf(folder.path()), (QStringList {"p.png", "zolt.bmp"}));
}

TEST_F(OrvimgConvert, TurnsPicturesThatAreNotPlainBitmaps)
{
    // A bitmap with transparency (32 bits, as Qt writes it) and a PNG.
    const QImage original = distinctPixels(7, 4);
    ASSERT_TRUE(original.convertToFormat(QImage::Format_ARGB32).save(path("deep.bmp"), "BMP"));
    ASSERT_TRUE(original.save(path("p.png")));
    // Both sources go to the same destination, so the second pass also has to replace an existing
    // bitmap.
    for (const QString& source : {path("deep.bmp"), path("p.png")}) {
        ASSERT_EQ(turn(source, path("zolt.bmp")), 1) << source.toStdString();
        expectSamePixels(expectBitmap(path("zolt.bmp"), 4, 7), turnedClockwise(original));
    }
}

// ---- the format table ---------------------------------------------------

TEST(OrvimgFormatTable, ListsEveryFormatUnderAllPictureFilesFirst)
{
    // The total leaves out entry 0, which gathers the patterns of all formats, so the formats
    // themselves run from 1 to total inclusive.
    const int total = _FormatTotal();
    ASSERT_GE(total, 5);
    EXPECT_STREQ(_FormatName(0), "All picture files");
    const QString all = QString::fromUtf8(_FormatMask(0));
    const QStringList allPatterns = all.split(';');
    // What a file dialog filter can take: "*.ext" items, no spaces, no
    // brackets or bars in the descriptions that frame them.
    const QRegularExpression maskShape(QStringLiteral("^\\*\\.[a-z0-9]+(;\\*\\.[a-z0-9]+)*$"));
    EXPECT_TRUE(maskShape.match(all).hasMatch()) << all.toStdString();
    QStringList suffixes;
    for (int i = 1; i <= total; ++i) {
        const QString name = QString::fromUtf8(_FormatName(i));
        const QString suffix = QString::fromUtf8(_FormatSuffix(i));
        const QString mask = QString::fromUtf8(_FormatMask(i));
        EXPECT_FALSE(name.isEmpty());
        EXPECT_FALSE(name.contains(QRegularExpression(QStringLiteral("[|()]")))) << name.toStdString();
        EXPECT_TRUE(maskShape.match(mask).hasMatch()) << mask.toStdString();
        // The suffix comes without star or dot, jpg for instance, and must be among the patterns
        // of its own entry.
        EXPECT_TRUE(mask.split(';').contains("*." + suffix)) << mask.toStdString();
        // A pattern absent from entry 0 would hide files of that kind under the filter for all
        // pictures.
        for (const QString& pattern : mask.split(';'))
            EXPECT_TRUE(allPatterns.contains(pattern)) << pattern.toStdString();
        suffixes << suffix;
    }
    for (const char* known : {"jpg", "png", "tif", "gif", "webp", "bmp", "svg", "pdf"})
        EXPECT_TRUE(suffixes.contains(known)) << known;
    // An index past either end gives an empty string; a null pointer would fail this comparison.
    EXPECT_STREQ(_FormatName(total + 1), "");
    EXPECT_STREQ(_FormatMask(-1), "");
}

} // namespace
