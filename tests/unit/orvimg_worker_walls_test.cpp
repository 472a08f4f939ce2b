// What the real picture worker refuses before a decoder can be misled,
// and how its pre-started server serves pictures side by side:
// - a file that ends before the data its header declares is damaged, and
//   costs the worker no memory for what it claims (a PNG chunk of 1 GB, a
//   portable bitmap of 2.6 million rows in 15 bytes);
// - ImageMagick draws nothing that a file names (an XML drawing that
//   librsvg does not take, naming a picture of the user's);
// - pictures converted at once each get their own answer.
#include "orvimg/declared_data.h"
#include "orvimg/worker_conversion.h"
#include "orvimg/worker_location.h"
#include "tests/unit/orvimg_test_support.h"

#include <QTemporaryDir>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace orvimg_test;

namespace {

QString corpusFile(const QString& name)
{
    return QString::fromLocal8Bit(qgetenv("ZOLLETA_TEST_DATA")) + "/corpus/" + name;
}

// libpng's crasher, its metadata chunk type changed: the chunk claims 1 GB
// of a 57-byte file.
QByteArray hugeChunk(const char* type)
{
    QByteArray bytes = readFile(corpusFile(QStringLiteral("libpng-crashers/huge_zTXt_chunk.png")));
    const int at = bytes.indexOf("zTXt");
    bytes.replace(at, 4, type);
    return bytes;
}

QByteArray png(int width, int height)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("p.png"));
    quadrantPicture(width, height).save(path);
    return readFile(path);
}

struct Picture {
    const char* name;
    std::function<QByteArray()> bytes;
    bool damaged;
};

void PrintTo(const Picture& picture, std::ostream* out)
{
    *out << picture.name;
}

const Picture kPictures[] = {
    {"huge_zTXt.png", [] { return hugeChunk("zTXt"); }, true},
    {"huge_tEXt.png", [] { return hugeChunk("tEXt"); }, true},
    {"huge_pCAL.png", [] { return hugeChunk("pCAL"); }, true},
    {"huge_sCAL.png", [] { return hugeChunk("sCAL"); }, true},
    {"huge_iCCP.png", [] { return readFile(corpusFile(QStringLiteral("libpng-crashers/huge_iCCP_chunk.png"))); }, true},
    {"cut_short.png", [] { return png(64, 48).left(120); }, true},
    {"whole.png", [] { return png(64, 48); }, false},
    // 15 bytes that claim 1 x 2,606,800 pixels
    {"line.pbm", [] { return QByteArray("P4\n1 2606800\n\0\0", 15); }, true},
    {"text_line.pbm", [] { return QByteArray("P1\n4 1000\n0101\n"); }, true},
    {"grey.pgm", [] { return QByteArray("P5\n# a comment\n4 4\n255\n") + QByteArray(15, '\x80'); }, true},
    {"colour.ppm", [] { return QByteArray("P6\n2 2\n65535\n") + QByteArray(23, '\x10'); }, true},
    {"whole_bitmap.pbm", [] { return QByteArray("P4\n8 2\n\xaa\x55", 9); }, false},
    {"whole_grey.pgm", [] { return QByteArray("P5\n4 4\n255\n") + QByteArray(16, '\x80'); }, false},
    {"whole_text.pgm", [] { return QByteArray("P2\n2 2\n255\n0 64\n128 255\n"); }, false},
};

class OrvimgWorkerDamage : public ::testing::TestWithParam<Picture> {
protected:
    QTemporaryDir folder;
    TemporaryRootForWorkers temporaryRoot;
};

TEST_P(OrvimgWorkerDamage, IsRefusedWhenItEndsBeforeItsData)
{
    const QString source = folder.filePath(QString::fromLatin1(GetParam().name));
    ASSERT_TRUE(writeFile(source, GetParam().bytes()));
    const int file = ::open(source.toUtf8().constData(), O_RDONLY);
    struct stat about {};
    ASSERT_EQ(::fstat(file, &about), 0);
    EXPECT_EQ(orvimg::fileEndsBeforeItsData(file, about.st_size), GetParam().damaged);
    ::close(file);

    // Both roads a picture takes through the worker.
    const QByteArray destination = folder.filePath(QStringLiteral("zolt.bmp")).toUtf8();
    const QByteArray screen = folder.filePath(QStringLiteral("screen.bmp")).toUtf8();
    const orvimg::ScreenCopyRequest screenCopy {screen.constData(), 100};
    orvimg::PictureSize size;
    const auto expected = GetParam().damaged ? orvimg::WorkerConversion::Unreadable
                                             : orvimg::WorkerConversion::Converted;
    EXPECT_EQ(orvimg::convertWithWorker(orvimg::workerBesideLibrary(), source.toUtf8().constData(),
                                        destination.constData(), orvimg::QuarterTurn::None),
              expected);
    EXPECT_EQ(orvimg::screenCopyWithWorker(orvimg::workerBesideLibrary(), source.toUtf8().constData(), screenCopy,
                                           size),
              expected);
    EXPECT_EQ(entriesOf(temporaryRoot.path()), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Pictures, OrvimgWorkerDamage, ::testing::ValuesIn(kPictures), [](const auto& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
});

// An XML file whose <svg comes after a long comment is not librsvg's; it
// reaches ImageMagick, whose own drawing language would draw the picture
// that <image> names. The worker's ImageMagick reads no drawing, and its
// walls show it no file but the one it reads.
TEST(OrvimgWorkerMagick, DrawsNothingThatADrawingNames)
{
    QTemporaryDir folder;
    TemporaryRootForWorkers temporaryRoot;
    const QString named = folder.filePath(QStringLiteral("private.png"));
    ASSERT_TRUE(quadrantPicture(40, 40).save(named));
    const QByteArray drawing =
        "<?xml version=\"1.0\"?>\n<!--" + QByteArray(1500, 'x') + "-->\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"40\" "
        "height=\"40\"><image x=\"0\" y=\"0\" width=\"40\" height=\"40\" xlink:href=\""
        + named.toUtf8() + "\"/></svg>\n";
    for (const char* name : {"drawing.xml", "drawing.svg"}) {
        const QString source = folder.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(writeFile(source, drawing));
        const QString destination = folder.filePath(QStringLiteral("zolt.bmp"));
        const orvimg::WorkerConversion ended =
            orvimg::convertWithWorker(orvimg::workerBesideLibrary(), source.toUtf8().constData(),
                                      destination.toUtf8().constData(), orvimg::QuarterTurn::None);
        if (ended == orvimg::WorkerConversion::Converted) {
            // Drawn without the picture: nothing of its colours.
            const QImage drawn(destination, "BMP");
            ASSERT_FALSE(drawn.isNull());
            EXPECT_FALSE(near(drawn.pixelColor(5, 5), kTopLeft, 40)) << name;
            EXPECT_FALSE(near(drawn.pixelColor(35, 5), kTopRight, 40)) << name;
        } else {
            EXPECT_EQ(ended, orvimg::WorkerConversion::Unreadable) << name;
        }
    }
    EXPECT_EQ(entriesOf(temporaryRoot.path()), QStringList());
}

// Without its own policy beside it (a broken installation), the worker
// lets ImageMagick read nothing, rather than what the system's policy
// allows; with it, the formats the open dialog lists through ImageMagick.
TEST(OrvimgWorkerMagick, ReadsNothingWithoutTheWorkersPolicy)
{
    QTemporaryDir folder;
    TemporaryRootForWorkers temporaryRoot;
    const QString worker = folder.filePath(QStringLiteral("orvimg_worker"));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(orvimg::workerBesideLibrary()), worker));
    ASSERT_TRUE(QFile(worker).setPermissions(QFile::ReadOwner | QFile::ExeOwner));
    const QByteArray source = corpusFile(QStringLiteral("libvips/targa.tga")).toUtf8();
    const QByteArray destination = folder.filePath(QStringLiteral("zolt.bmp")).toUtf8();
    EXPECT_EQ(orvimg::convertWithWorker(worker.toStdString(), source.constData(), destination.constData(),
                                        orvimg::QuarterTurn::None),
              orvimg::WorkerConversion::Unreadable);
    EXPECT_EQ(orvimg::convertWithWorker(orvimg::workerBesideLibrary(), source.constData(), destination.constData(),
                                        orvimg::QuarterTurn::None),
              orvimg::WorkerConversion::Converted);
}

// Pictures converted at once, each on a thread of its own as the program's
// jobs run them, each get their own picture back.
TEST(OrvimgWorkerServer, ServesPicturesSideBySide)
{
    QTemporaryDir folder;
    TemporaryRootForWorkers temporaryRoot;
    constexpr int kPictures = 12;
    std::vector<std::thread> threads;
    std::vector<orvimg::WorkerConversion> ended(kPictures);
    for (int index = 0; index < kPictures; ++index)
        ASSERT_TRUE(quadrantPicture(20 + index, 10 + 2 * index)
                        .save(folder.filePath(QStringLiteral("%1.png").arg(index))));
    for (int index = 0; index < kPictures; ++index)
        threads.emplace_back([&, index] {
            const QByteArray source = folder.filePath(QStringLiteral("%1.png").arg(index)).toUtf8();
            const QByteArray destination = folder.filePath(QStringLiteral("%1.bmp").arg(index)).toUtf8();
            ended[index] = orvimg::convertWithWorker(orvimg::workerBesideLibrary(), source.constData(),
                                                     destination.constData(), orvimg::QuarterTurn::None);
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int index = 0; index < kPictures; ++index) {
        EXPECT_EQ(ended[index], orvimg::WorkerConversion::Converted) << index;
        const QImage bitmap = expectBitmap(folder.filePath(QStringLiteral("%1.bmp").arg(index)), 20 + index,
                                           10 + 2 * index);
        EXPECT_EQ(quadrantColours(bitmap)[0].rgb(), kTopLeft.rgb());
    }
    EXPECT_EQ(entriesOf(temporaryRoot.path()), QStringList());
}

} // namespace
