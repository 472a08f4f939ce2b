// Pictures that nobody here made: public image test suites (see
// tests/data/corpus/SOURCES.md), good, odd and broken. Each file is
// converted by the picture worker into an upright 24-bit bitmap or refused,
// never crashing, hanging or leaving anything behind.
#include "orvimg/worker_conversion.h"
#include "orvimg/worker_location.h"
#include "tests/unit/orvimg_test_support.h"

#include <QDirIterator>
#include <QSet>
#include <QTemporaryDir>

using namespace orvimg_test;

namespace {

// The corpus is listed when ctest asks the program for its tests, before
// any test's environment is set, so the source folder that the build names
// stands in for ZOLLETA_TEST_DATA (__FILE__ may be relative to the build
// folder, as ccache's base_dir makes it).
QString corpusFolder()
{
    const QByteArray data = qgetenv("ZOLLETA_TEST_DATA");
    const QString root = data.isEmpty() ? QStringLiteral(QT_TESTCASE_SOURCEDIR "/data") : QString::fromLocal8Bit(data);
    return root + "/corpus";
}

// Every picture of the corpus, as a path below its folder.
std::vector<std::string> corpusFiles()
{
    std::vector<std::string> files;
    const QStringList pictures = {"*.png", "*.bmp", "*.jpg", "*.tif", "*.tiff", "*.gif", "*.webp", "*.avif",
                                  "*.jp2", "*.j2k", "*.jxl", "*.svg", "*.svgz", "*.pdf", "*.ico", "*.tga", "*.sgi"};
    QDirIterator walk(corpusFolder(), pictures, QDir::Files, QDirIterator::Subdirectories);
    while (walk.hasNext())
        files.push_back(QDir(corpusFolder()).relativeFilePath(walk.next()).toStdString());
    std::sort(files.begin(), files.end());
    return files;
}

// A corpus file's path as a test name.
std::string testName(std::string path)
{
    std::replace_if(path.begin(), path.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return path;
}

// The suites' well-formed pictures, which a user expects to open.
bool mustConvert(const QString& file)
{
    static const QSet<QString> wellFormed = {
        "libjpeg-turbo/testorig.jpg",
        "libjpeg-turbo/testimgari.jpg",
        "libjpeg-turbo/testimgint.jpg",
        "libtiff/32bpp-None.tiff",
        "libtiff/32bpp-None-jpeg.tiff",
        "libtiff/minisblack-1c-8b.tiff",
        "libtiff/minisblack-1c-16b.tiff",
        "libtiff/minisblack-2c-8b-alpha.tiff",
        "libtiff/miniswhite-1c-1b.tiff",
        "libtiff/palette-1c-1b.tiff",
        "libtiff/palette-1c-4b.tiff",
        "libtiff/palette-1c-8b.tiff",
        "libtiff/quad-tile.jpg.tiff",
        "libtiff/rgb-3c-8b.tiff",
        "libtiff/rgb-3c-16b.tiff",
        "libtiff/testfax4.tiff",
        "libvips/1bit.tif",
        "libvips/2bit.tif",
        "libvips/4bit.tif",
        "libvips/1.webp",
        "libvips/logo.svg",
        "libvips/logo.svgz",
        "libvips/sample.jpg",
        "libvips/targa.tga",
        "libvips/trans-x.gif",
        "libvips/trans-x.png",
        "libvips/world.jp2",
        "exif-samples/fujifilm-mx1700.jpg",
        "derived/basn6a16-srgb2014.tif",
        "derived/fujifilm-mx1700-bad-restart.jpg",
        "derived/rgb-3c-8b-cmyk.tif",
        "derived/testorig-cmyk.jpg",
    };
    return file.startsWith("exif-orientation/") || file.startsWith("pngsuite/basn")
        || file.startsWith("bmpsuite/g-") || wellFormed.contains(file);
}

// Files that hold no whole picture, which the program must not pass off as
// one (a grey-filled rest, say).
// Damaged files whose loader fails only once it decodes pixels, in the
// last strip of the picture, where the answer once hung on which thread
// finished first.
const char* const kFailingInTheLastStrip[] = {
    "libpng-crashers/huge_IDAT.png",        // a 2 x 2 PNG whose data chunk claims 1 GB
    "derived/gif-invalid-pixel-data.gif",   // a GIF frame of one undefined code
    "derived/landscape-damaged.jxl",        // a JPEG XL with damaged groups
};

bool mustBeRefused(const QString& file)
{
    // A Silicon Graphics picture is a format that ImageMagick reads but the
    // open dialog does not list, so the worker's ImageMagick may not.
    return file == "derived/fujifilm-mx1700-header-only.jpg" || file == "libvips/truncated.jpg"
        || file == "libvips/silicongraphics.sgi" || std::find(std::begin(kFailingInTheLastStrip), std::end(kFailingInTheLastStrip), file)
        != std::end(kFailingInTheLastStrip);
}

// The worker's limits, but a hung decoder gives up after 10 s rather than a
// minute, to keep the test short.
orvimg::WorkerLimits corpusLimits()
{
    orvimg::WorkerLimits limits;
    limits.wallClock = std::chrono::seconds(10);
    return limits;
}

class OrvimgCorpusConversion : public ::testing::Test {
protected:
    // Converts a corpus file into the scratch bitmap, which holds an old
    // picture beforehand; true when it was converted.
    bool convert(const QString& file)
    {
        EXPECT_TRUE(writeFile(scratch(), "the previous picture"));
        return orvimg::convertInWorker(orvimg::workerBesideLibrary(),
                                       (corpusFolder() + "/" + file).toUtf8().constData(),
                                       scratch().toUtf8().constData(), orvimg::QuarterTurn::None, corpusLimits());
    }

    // The converted picture as Qt reads it; null when the file was refused.
    QImage converted(const QString& file)
    {
        if (!convert(file))
            return {};
        EXPECT_EQ(readBitmapHeader(scratch()).bitsPerPixel, 24) << file.toStdString();
        return QImage(scratch(), "BMP");
    }

    QString scratch() const { return folder.filePath(QStringLiteral("zolt.bmp")); }
    QTemporaryDir folder;
};

class OrvimgCorpus : public OrvimgCorpusConversion, public ::testing::WithParamInterface<std::string> {};

TEST_P(OrvimgCorpus, IsConvertedToA24BitBitmapOrRefusedCleanly)
{
    const QString file = QString::fromStdString(GetParam());
    if (convert(file)) {
        const BitmapHeader header = readBitmapHeader(scratch());
        EXPECT_TRUE(header.signature);
        EXPECT_EQ(header.bitsPerPixel, 24);
        EXPECT_GT(header.width, 0);
        EXPECT_GT(header.height, 0);
        EXPECT_EQ(qint64(header.fileSize), header.actualSize);
        EXPECT_FALSE(QImage(scratch(), "BMP").isNull());
        EXPECT_FALSE(mustBeRefused(file)) << "converted";
    } else {
        EXPECT_FALSE(mustConvert(file)) << "refused";
        EXPECT_EQ(readFile(scratch()), QByteArray("the previous picture"));
    }
    EXPECT_EQ(entriesOf(folder.path()), QStringList({"zolt.bmp"}));
}

INSTANTIATE_TEST_SUITE_P(Suites, OrvimgCorpus, ::testing::ValuesIn(corpusFiles()),
                         [](const auto& info) { return testName(info.param); });

// The mean colour of each cell of a 4 x 4 grid over the picture: enough to
// tell a picture from itself turned or mirrored, loose enough for JPEG.
std::vector<QColor> gridColours(const QImage& image)
{
    std::vector<QColor> cells;
    const QImage small = image.scaled(4, 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            cells.push_back(small.pixelColor(x, y));
    return cells;
}

void expectSameGrid(const QImage& actual, const QImage& expected, int tolerance)
{
    ASSERT_EQ(actual.size(), expected.size());
    const auto expectedCells = gridColours(expected);
    const auto actualCells = gridColours(actual);
    for (std::size_t cell = 0; cell < expectedCells.size(); ++cell)
        EXPECT_TRUE(near(actualCells[cell], expectedCells[cell], tolerance))
            << "cell " << cell << ": " << actualCells[cell].name().toStdString() << " instead of "
            << expectedCells[cell].name().toStdString();
}

// Landscape_N carries EXIF orientation N over the picture stored so that,
// turned and mirrored as the tag says, it shows Landscape_1.
class OrvimgCorpusOrientation : public OrvimgCorpus {};

TEST_P(OrvimgCorpusOrientation, StandsUprightLikeTheUntaggedPicture)
{
    const QImage upright = converted(QStringLiteral("exif-orientation/Landscape_1.jpg"));
    const QImage turned = converted(QString::fromStdString(GetParam()));
    ASSERT_FALSE(upright.isNull());
    ASSERT_FALSE(turned.isNull());
    expectSameGrid(turned, upright, 24);
}

INSTANTIATE_TEST_SUITE_P(Tags, OrvimgCorpusOrientation,
                         ::testing::Values("exif-orientation/Landscape_2.jpg", "exif-orientation/Landscape_3.jpg",
                                           "exif-orientation/Landscape_4.jpg", "exif-orientation/Landscape_5.jpg",
                                           "exif-orientation/Landscape_6.jpg", "exif-orientation/Landscape_7.jpg",
                                           "exif-orientation/Landscape_8.jpg"),
                         [](const auto& info) { return "Landscape_" + std::to_string(info.index + 2); });

// Files that hold one picture twice, in two encodings or two formats: each
// must come out like its reference.
struct SamePicture {
    const char* file;
    const char* reference;
    int tolerance;  // per colour channel, over the mean of a grid cell
};

void PrintTo(const SamePicture& pair, std::ostream* out)
{
    *out << pair.file;
}

class OrvimgCorpusSamePicture : public OrvimgCorpusConversion, public ::testing::WithParamInterface<SamePicture> {};

TEST_P(OrvimgCorpusSamePicture, LooksLikeItsReference)
{
    const QImage reference = converted(QString::fromLatin1(GetParam().reference));
    const QImage picture = converted(QString::fromLatin1(GetParam().file));
    ASSERT_FALSE(reference.isNull());
    ASSERT_FALSE(picture.isNull());
    expectSameGrid(picture, reference, GetParam().tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, OrvimgCorpusSamePicture,
    ::testing::Values(
        // JPEG: arithmetic coding, progressive, CMYK (stored inverted, as
        // Photoshop writes it, without a profile)
        SamePicture {"libjpeg-turbo/testimgari.jpg", "libjpeg-turbo/testorig.jpg", 8},
        SamePicture {"libjpeg-turbo/testimgint.jpg", "libjpeg-turbo/testorig.jpg", 8},
        SamePicture {"derived/testorig-cmyk.jpg", "libjpeg-turbo/testorig.jpg", 12},
        // TIFF: 16 bits a sample, a palette, 16-bit grey, CMYK
        SamePicture {"libtiff/rgb-3c-16b.tiff", "libtiff/rgb-3c-8b.tiff", 4},
        SamePicture {"libtiff/palette-1c-8b.tiff", "libtiff/rgb-3c-8b.tiff", 4},
        SamePicture {"libtiff/minisblack-1c-16b.tiff", "libtiff/minisblack-1c-8b.tiff", 4},
        SamePicture {"derived/rgb-3c-8b-cmyk.tif", "libtiff/rgb-3c-8b.tiff", 24},
        // a Targa stored bottom-up, a gzipped drawing, a GIF's transparent
        // colour against a PNG's alpha
        SamePicture {"libvips/targa.tga", "derived/silicongraphics.png", 4},
        SamePicture {"libvips/logo.svgz", "libvips/logo.svg", 4},
        SamePicture {"libvips/trans-x.gif", "libvips/trans-x.png", 4}),
    [](const auto& info) { return testName(info.param.file); });

// Single pixels whose colour the file settles.
struct KnownPixel {
    int x;
    int y;
    QColor colour;
};

struct KnownPixels {
    const char* file;
    std::vector<KnownPixel> pixels;
};

void PrintTo(const KnownPixels& known, std::ostream* out)
{
    *out << known.file;
}

class OrvimgCorpusPixels : public OrvimgCorpusConversion, public ::testing::WithParamInterface<KnownPixels> {};

TEST_P(OrvimgCorpusPixels, HaveTheirColours)
{
    const QImage picture = converted(QString::fromLatin1(GetParam().file));
    ASSERT_FALSE(picture.isNull());
    for (const KnownPixel& pixel : GetParam().pixels) {
        const QColor actual = picture.pixelColor(pixel.x, pixel.y);
        EXPECT_TRUE(near(actual, pixel.colour, 2))
            << "(" << pixel.x << ", " << pixel.y << "): " << actual.name().toStdString() << " instead of "
            << pixel.colour.name().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, OrvimgCorpusPixels,
    ::testing::Values(
        // grey ramps of 2, 4 and 16 levels across 256 pixels: each level
        // stretched to the full 0..255
        KnownPixels {"libvips/1bit.tif", {{8, 0, QColor(0, 0, 0)}, {248, 0, QColor(255, 255, 255)}}},
        KnownPixels {"libvips/2bit.tif",
                     {{8, 0, QColor(0, 0, 0)},
                      {96, 0, QColor(85, 85, 85)},
                      {160, 0, QColor(170, 170, 170)},
                      {248, 0, QColor(255, 255, 255)}}},
        KnownPixels {"libvips/4bit.tif",
                     {{8, 0, QColor(0, 0, 0)},
                      {24, 0, QColor(17, 17, 17)},
                      {136, 0, QColor(136, 136, 136)},
                      {248, 0, QColor(255, 255, 255)}}},
        // a black X on a transparent ground, which is laid on white
        KnownPixels {"libvips/trans-x.png", {{0, 0, Qt::white}, {99, 99, Qt::white}, {50, 50, Qt::black}}},
        // 16-bit RGBA under an sRGB profile: each pixel is its colour
        // weighed by its alpha over white, c * a + 255 * (1 - a). The
        // picture's alpha runs from 0 at its edges to 97 % inside; a
        // 16-bit alpha cut to 8 bits rather than scaled would make every
        // half-transparent pixel opaque.
        KnownPixels {"derived/basn6a16-srgb2014.tif",
                     {{0, 0, Qt::white},               // yellow, alpha 0
                      {4, 4, QColor(255, 255, 189)},   // yellow, alpha 26 %
                      {8, 8, QColor(255, 255, 123)},   // yellow, alpha 52 %
                      {12, 12, QColor(255, 255, 57)},  // yellow, alpha 77 %
                      {16, 16, QColor(8, 8, 255)},     // blue, alpha 97 %
                      {28, 28, QColor(206, 206, 255)}}}),  // blue, alpha 19 %
    [](const auto& info) { return testName(info.param.file); });

// The same file gets the same answer every time: refused, never a black
// picture passed off as the decoded one.
class OrvimgCorpusRepeated : public OrvimgCorpusConversion, public ::testing::WithParamInterface<const char*> {};

TEST_P(OrvimgCorpusRepeated, IsRefusedEveryTime)
{
    const QString file = QString::fromLatin1(GetParam());
    const QByteArray screen = folder.filePath(QStringLiteral("screen.bmp")).toUtf8();
    const orvimg::ScreenCopyRequest screenCopy {screen.constData(), 100};
    for (int run = 0; run < 10; ++run)
        EXPECT_EQ(orvimg::convertWithWorker(orvimg::workerBesideLibrary(),
                                            (corpusFolder() + "/" + file).toUtf8().constData(),
                                            scratch().toUtf8().constData(), orvimg::QuarterTurn::None, &screenCopy,
                                            corpusLimits()),
                  orvimg::WorkerConversion::Unreadable)
            << "run " << run;
    EXPECT_EQ(entriesOf(folder.path()), QStringList());
}

INSTANTIATE_TEST_SUITE_P(LastStrip, OrvimgCorpusRepeated, ::testing::ValuesIn(kFailingInTheLastStrip),
                         [](const auto& info) { return testName(info.param); });

// A camera JPEG with restart markers, one of them damaged (see SOURCES.md):
// the decoder skips the interval it cannot place and goes on, so the
// picture is placed rather than refused for a blemish a few pixels high.
// The same file cut after its headers has no picture to place at all.
TEST_F(OrvimgCorpusConversion, AJpegWithABadRestartMarkerIsPlacedOneWithoutScanDataRefused)
{
    const QImage whole = converted(QStringLiteral("exif-samples/fujifilm-mx1700.jpg"));
    const QImage damaged = converted(QStringLiteral("derived/fujifilm-mx1700-bad-restart.jpg"));
    ASSERT_FALSE(whole.isNull());
    ASSERT_FALSE(damaged.isNull()) << "refused";
    EXPECT_NE(damaged, whole);
    expectSameGrid(damaged, whole, 4);

    EXPECT_FALSE(convert(QStringLiteral("derived/fujifilm-mx1700-header-only.jpg")));
    EXPECT_EQ(readFile(scratch()), QByteArray("the previous picture"));
}

} // namespace
