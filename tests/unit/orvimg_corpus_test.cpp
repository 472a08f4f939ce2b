// Pictures that nobody here made: public image test suites (see
// tests/data/corpus/SOURCES.md), good, odd and broken. Each file is
// converted by the picture worker into an upright 24-bit bitmap or refused,
// never crashing, hanging or leaving anything behind.
#include "orvimg/worker_conversion.h"
#include "orvimg/worker_location.h"
#include "tests/unit/orvimg_test_support.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace orvimg_test;

namespace {

QString corpusFolder()
{
    const QByteArray data = qgetenv("ZOLLETA_TEST_DATA");
    const QString root = data.isEmpty() ? QFileInfo(QStringLiteral(__FILE__)).absolutePath() + "/../data"
                                        : QString::fromLocal8Bit(data);
    return root + "/corpus";
}

// Every picture of the corpus, as a path below its folder.
std::vector<std::string> corpusFiles()
{
    std::vector<std::string> files;
    QDirIterator walk(corpusFolder(), {"*.png", "*.bmp", "*.jpg"}, QDir::Files, QDirIterator::Subdirectories);
    while (walk.hasNext())
        files.push_back(QDir(corpusFolder()).relativeFilePath(walk.next()).toStdString());
    std::sort(files.begin(), files.end());
    return files;
}

// The suites' well-formed pictures, which a user expects to open.
bool mustConvert(const QString& file)
{
    return file.startsWith("exif-orientation/") || file.startsWith("pngsuite/basn")
        || file.startsWith("bmpsuite/g-");
}

// The worker's limits, but a hung decoder gives up after 10 s rather than a
// minute, to keep the test short.
orvimg::WorkerLimits corpusLimits()
{
    orvimg::WorkerLimits limits;
    limits.wallClock = std::chrono::seconds(10);
    return limits;
}

class OrvimgCorpus : public ::testing::TestWithParam<std::string> {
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

    QString scratch() const { return folder.filePath(QStringLiteral("zolt.bmp")); }
    QTemporaryDir folder;
};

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
    } else {
        EXPECT_FALSE(mustConvert(file)) << "refused";
        EXPECT_EQ(readFile(scratch()), QByteArray("the previous picture"));
    }
    EXPECT_EQ(entriesOf(folder.path()), QStringList({"zolt.bmp"}));
}

INSTANTIATE_TEST_SUITE_P(Suites, OrvimgCorpus, ::testing::ValuesIn(corpusFiles()), [](const auto& info) {
    std::string name = info.param;
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
});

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

// Landscape_N carries EXIF orientation N over the picture stored so that,
// turned and mirrored as the tag says, it shows Landscape_1.
class OrvimgCorpusOrientation : public OrvimgCorpus {};

TEST_P(OrvimgCorpusOrientation, StandsUprightLikeTheUntaggedPicture)
{
    ASSERT_TRUE(convert(QStringLiteral("exif-orientation/Landscape_1.jpg")));
    const QImage upright(scratch(), "BMP");
    ASSERT_TRUE(convert(QString::fromStdString(GetParam())));
    const QImage turned(scratch(), "BMP");

    ASSERT_EQ(turned.size(), upright.size());
    const auto expected = gridColours(upright);
    const auto actual = gridColours(turned);
    for (std::size_t cell = 0; cell < expected.size(); ++cell)
        EXPECT_TRUE(near(actual[cell], expected[cell], 24))
            << "cell " << cell << ": " << actual[cell].name().toStdString() << " instead of "
            << expected[cell].name().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Tags, OrvimgCorpusOrientation,
                         ::testing::Values("exif-orientation/Landscape_2.jpg", "exif-orientation/Landscape_3.jpg",
                                           "exif-orientation/Landscape_4.jpg", "exif-orientation/Landscape_5.jpg",
                                           "exif-orientation/Landscape_6.jpg", "exif-orientation/Landscape_7.jpg",
                                           "exif-orientation/Landscape_8.jpg"),
                         [](const auto& info) { return "Landscape_" + std::to_string(info.index + 2); });

} // namespace
