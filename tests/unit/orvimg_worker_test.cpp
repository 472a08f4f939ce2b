// The picture worker: conversion runs in a process of its own under limits,
// so a worker that crashes, hangs or eats memory refuses the picture and
// leaves the caller alive, the destination as it was and nothing behind;
// a working worker gives the same bitmap as converting in this process.
#include "orvimg/orvimg.h"
#include "orvimg/picture_convert.h"
#include "orvimg/worker_conversion.h"
#include "orvimg/worker_formats.h"
#include "orvimg/worker_location.h"
#include "tests/unit/orvimg_test_support.h"

#include <QFileInfo>
#include <QtEndian>
#include <QTemporaryDir>
#include <optional>

#include <chrono>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace orvimg_test;

namespace {

// Limits small enough that a runaway stand-in ends within a second or two.
orvimg::WorkerLimits testLimits()
{
    orvimg::WorkerLimits limits;
    limits.addressSpaceBytes = 256ull << 20;
    limits.processorTime = std::chrono::seconds(5);
    limits.wallClock = std::chrono::milliseconds(1500);
    return limits;
}

// A stand-in for the worker, a shell script: each starts a bitmap on the
// output descriptor and a file in its temporary folder, as libvips does, so
// that both exist when it goes wrong.
struct StandIn {
    const char* name;
    const char* script;  // empty: no worker at all
    orvimg::WorkerConversion refusal;
    // Another way the same stand-in may end on a busy machine.
    orvimg::WorkerConversion orRefusal = refusal;
};

const char kStartOfWork[] = "printf BM >&3\nprintf x > \"$TMPDIR/picture.v\"\n";

void PrintTo(const StandIn& standIn, std::ostream* out)
{
    *out << standIn.name;
}

const StandIn kStandIns[] = {
    {"crashes", "kill -SEGV $$\n", orvimg::WorkerConversion::ReaderFailed},
    {"hangs", "exec sleep 600\n", orvimg::WorkerConversion::TooSlow},
    // tail keeps the endless line of /dev/zero in memory until it can't,
    // and then gives up with an error, unless the clock runs out first.
    {"eats_memory", "exec tail /dev/zero\n", orvimg::WorkerConversion::Unreadable,
     orvimg::WorkerConversion::TooSlow},
    {"refuses", "exit 1\n", orvimg::WorkerConversion::Unreadable},
    {"finds_it_too_large", "exit 3\n", orvimg::WorkerConversion::TooLarge},
    {"is_missing", "", orvimg::WorkerConversion::NotWritten},
};

class OrvimgWorkerStandIn : public ::testing::TestWithParam<StandIn> {
protected:

    // The worker lies apart from the pictures, so that the pictures' folder
    // shows anything left behind.
    QString writeWorker(const QByteArray& script)
    {
        const QString worker = workerFolder.filePath(QStringLiteral("orvimg_worker"));
        if (script.isEmpty())
            return worker;
        EXPECT_TRUE(writeFile(worker, "#!/bin/sh\n" + QByteArray(kStartOfWork) + script));
        QFile(worker).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return worker;
    }

    QTemporaryDir workerFolder;
    QTemporaryDir pictures;
    // The worker's temporary folder is made in $TMPDIR, watched here.
    TemporaryRootForWorkers temporaryRoot;
};

TEST_P(OrvimgWorkerStandIn, RefusesThePictureAndLeavesNothingBehind)
{
    const QString worker = writeWorker(GetParam().script);
    const QString source = pictures.filePath(QStringLiteral("picture.png"));
    const QString destination = pictures.filePath(QStringLiteral("zolt.bmp"));
    ASSERT_TRUE(quadrantPicture(40, 30).save(source));
    ASSERT_TRUE(writeFile(destination, "the previous picture"));

    const QByteArray screen = pictures.filePath(QStringLiteral("screen.bmp")).toUtf8();
    const orvimg::ScreenCopyRequest screenCopy {screen.constData(), 100};
    const orvimg::WorkerConversion ended =
        orvimg::convertWithWorker(worker.toStdString(), source.toUtf8().constData(), destination.toUtf8().constData(),
                                  orvimg::QuarterTurn::None, &screenCopy, testLimits());
    EXPECT_TRUE(ended == GetParam().refusal || ended == GetParam().orRefusal) << int(ended);

    EXPECT_EQ(readFile(destination), QByteArray("the previous picture"));
    EXPECT_EQ(entriesOf(pictures.path()), QStringList({"picture.png", "zolt.bmp"}));
    EXPECT_EQ(entriesOf(temporaryRoot.path()), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Workers, OrvimgWorkerStandIn, ::testing::ValuesIn(kStandIns),
                         [](const auto& info) { return std::string(info.param.name); });

// What the worker finds when it starts: the memory and core limits, and
// none of the caller's open files but its output.
TEST_F(OrvimgWorkerStandIn, StartsUnderItsLimitsWithNoOtherOpenFiles)
{
    const int inherited = ::open("/dev/null", O_RDONLY);  // without close-on-exec
    ASSERT_GE(inherited, 0);
    const QString worker = writeWorker(QStringLiteral("ulimit -v >&3\nulimit -c >&3\n"
                                                      "[ -e /proc/self/fd/%1 ] && echo inherited >&3\n"
                                                      "[ -e /proc/self/fd/3 ] && echo output >&3\nexit 0\n")
                                           .arg(inherited)
                                           .toUtf8());
    const QString source = pictures.filePath(QStringLiteral("picture.png"));
    const QString destination = pictures.filePath(QStringLiteral("report"));
    ASSERT_TRUE(writeFile(source, "anything"));

    const bool ran = orvimg::convertInWorker(worker.toStdString(), source.toUtf8().constData(),
                                             destination.toUtf8().constData(), orvimg::QuarterTurn::None,
                                             testLimits());
    ::close(inherited);

    ASSERT_TRUE(ran);
    EXPECT_EQ(readFile(destination), QByteArray("BM262144\n0\noutput\n"));
    EXPECT_EQ(entriesOf(temporaryRoot.path()), QStringList());
}

// The clock counts time without progress: a worker that keeps writing (a
// large picture really being read) runs past it; one that stops is killed.
TEST_F(OrvimgWorkerStandIn, AWorkerThatKeepsWritingRunsPastTheClock)
{
    const QString worker = writeWorker(
        "for step in 1 2 3 4 5 6; do sleep 0.5; printf x >> \"$TMPDIR/picture.v\"; done\nexit 0\n");
    const QString source = pictures.filePath(QStringLiteral("picture.png"));
    ASSERT_TRUE(writeFile(source, "anything"));
    const QString destination = pictures.filePath(QStringLiteral("zolt.bmp"));
    orvimg::WorkerLimits limits = testLimits();  // 1.5 s without progress; the worker takes 3 s
    EXPECT_EQ(orvimg::convertWithWorker(worker.toStdString(), source.toUtf8().constData(),
                                        destination.toUtf8().constData(), orvimg::QuarterTurn::None, nullptr, limits),
              orvimg::WorkerConversion::Converted);

    limits.longestRun = std::chrono::milliseconds(2000);  // but none runs past its longest
    EXPECT_EQ(orvimg::convertWithWorker(worker.toStdString(), source.toUtf8().constData(),
                                        destination.toUtf8().constData(), orvimg::QuarterTurn::None, nullptr, limits),
              orvimg::WorkerConversion::TooSlow);
    EXPECT_EQ(entriesOf(temporaryRoot.path()), QStringList());
}

// Cancel: once the cancel descriptor is readable, the worker and whatever it
// started end at once, the conversion says so, and nothing stays behind.
TEST_F(OrvimgWorkerStandIn, CancelEndsTheWorkerAndWhatItStarted)
{
    const QString started = pictures.filePath(QStringLiteral("started"));
    // The stand-in starts a process of its own, writes down its number, and
    // hangs; both would outlive a kill of the worker alone.
    const QString worker = writeWorker(
        QStringLiteral("sleep 600 &\necho $! > '%1'\nexec sleep 600\n").arg(started).toUtf8());
    const QString source = pictures.filePath(QStringLiteral("picture.png"));
    ASSERT_TRUE(writeFile(source, "anything"));
    const QString destination = pictures.filePath(QStringLiteral("zolt.bmp"));
    int cancel[2];
    ASSERT_EQ(::pipe(cancel), 0);

    orvimg::WorkerLimits limits = testLimits();
    limits.wallClock = std::chrono::seconds(60);
    std::thread canceller([&] {
        while (!QFileInfo(started).size())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        (void)!::write(cancel[1], "x", 1);
    });
    orvimg::watchForCancel(cancel[0]);
    const orvimg::WorkerConversion ended =
        orvimg::convertWithWorker(worker.toStdString(), source.toUtf8().constData(), destination.toUtf8().constData(),
                                  orvimg::QuarterTurn::None, nullptr, limits);
    orvimg::watchForCancel(-1);
    canceller.join();
    ::close(cancel[0]);
    ::close(cancel[1]);

    EXPECT_EQ(ended, orvimg::WorkerConversion::Cancelled);
    const pid_t grandchild = readFile(started).trimmed().toInt();
    ASSERT_GT(grandchild, 0);
    // Killed with its group (a dead process not yet reaped by whoever
    // inherited it counts as ended).
    const auto running = [grandchild] {
        QFile status(QStringLiteral("/proc/%1/stat").arg(grandchild));
        return status.open(QIODevice::ReadOnly) && !status.readAll().contains(") Z ");
    };
    for (int look = 0; look < 500 && running(); ++look)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(running());
    EXPECT_EQ(entriesOf(pictures.path()), QStringList({"picture.png", "started"}));
    EXPECT_EQ(entriesOf(temporaryRoot.path()), QStringList());
}

// ---- the real worker ------------------------------------------------------

class OrvimgWorker : public ::testing::Test {
protected:
    QString path(const QString& name) const { return folder.filePath(name); }
    QTemporaryDir folder;
};

TEST_F(OrvimgWorker, ConvertsAndTurnsWithTheSameBytesAsInThisProcess)
{
    const QString source = path(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(quadrantPicture(301, 203).save(source, "JPEG", 90));
    char buffer[1024] = {};

    ASSERT_EQ(_ConvertPicture(source.toUtf8().constData(), path("worker.bmp").toUtf8().constData(), buffer, 3, 0), 1);
    ASSERT_TRUE(orvimg::convertPicture(source.toUtf8().constData(), path("here.bmp").toUtf8().constData(),
                                       orvimg::QuarterTurn::None));
    EXPECT_EQ(readFile(path("worker.bmp")), readFile(path("here.bmp")));

    ASSERT_EQ(_TransformPicture(path("worker.bmp").toUtf8().constData(), path("worker.bmp").toUtf8().constData(),
                                buffer, 0), 1);
    ASSERT_TRUE(orvimg::convertPicture(path("here.bmp").toUtf8().constData(), path("here.bmp").toUtf8().constData(),
                                       orvimg::QuarterTurn::Clockwise));
    EXPECT_EQ(readFile(path("worker.bmp")), readFile(path("here.bmp")));
    expectBitmap(path("worker.bmp"), 203, 301);
    EXPECT_EQ(entriesOf(folder.path()), QStringList({"here.bmp", "photo.jpg", "worker.bmp"}));
}

// The reduced screen copy comes with the converted picture from one run of
// the worker, decoded or plain bitmap alike; the full picture is the same
// as without it.
TEST_F(OrvimgWorker, ConvertsForTheScreenWithAReducedCopy)
{
    const QImage picture = quadrantPicture(600, 400);
    for (const char* format : {"PNG", "BMP"}) {
        SCOPED_TRACE(format);
        const QString source = path(QStringLiteral("picture.") + QString::fromLatin1(format).toLower());
        ASSERT_TRUE(picture.save(source, format));
        const QByteArray full = path(QStringLiteral("full.bmp")).toUtf8();
        const QByteArray screen = path(QStringLiteral("screen.zpx")).toUtf8();

        ASSERT_EQ(_ConvertPictureForScreen(source.toUtf8().constData(), full.constData(), screen.constData(), 60), 1);
        ASSERT_EQ(_ConvertPicture(source.toUtf8().constData(), path("plain.bmp").toUtf8().constData(), nullptr, 3, 0),
                  1);
        EXPECT_EQ(readFile(full), readFile(path("plain.bmp")));
        const QImage reduced = expectScreenCopy(screen, 60, 40);
        const auto colours = quadrantColours(reduced);
        EXPECT_EQ(colours[0], kTopLeft);
        EXPECT_EQ(colours[1], kTopRight);
        EXPECT_EQ(colours[2], kBottomRight);
        EXPECT_EQ(colours[3], kBottomLeft);
        // Where two quadrants meet inside one block, their average.
        ASSERT_EQ(_ConvertPictureForScreen(source.toUtf8().constData(), full.constData(), screen.constData(), 3), 1);
        const QImage tiny = expectScreenCopy(screen, 3, 2);
        EXPECT_TRUE(near(tiny.pixelColor(1, 0),
                         QColor((kTopLeft.red() + kTopRight.red()) / 2, (kTopLeft.green() + kTopRight.green()) / 2,
                                (kTopLeft.blue() + kTopRight.blue()) / 2),
                         1));
        QFile::remove(source);
    }
    // A file that is not there changes nothing and leaves nothing.
    EXPECT_EQ(_ConvertPictureForScreen(path("gone.png").toUtf8().constData(), path("new.bmp").toUtf8().constData(),
                                       path("new-screen.zpx").toUtf8().constData(), 60),
              ORVIMG_UNREADABLE);
    EXPECT_EQ(entriesOf(folder.path()), QStringList({"full.bmp", "plain.bmp", "screen.zpx"}));
}

// ---- the format table -----------------------------------------------------

// The open dialog's table comes from the worker, so that the window need
// not start libvips; it must be the table libvips' loaders give here, entry
// for entry, through the library's exports as well.
TEST_F(OrvimgWorker, TellsTheFormatTableOfItsLoaders)
{
    const std::vector<orvimg::FormatEntry> loaders = orvimg::loaderFormatTable();
    const auto told = orvimg::askWorkerForFormats(orvimg::workerBesideLibrary());
    ASSERT_TRUE(told);
    ASSERT_EQ(told->size(), loaders.size());
    ASSERT_EQ(_FormatTotal() + 1, int(loaders.size()));
    for (std::size_t i = 0; i < loaders.size(); ++i) {
        SCOPED_TRACE(loaders[i].name);
        EXPECT_EQ((*told)[i].name, loaders[i].name);
        EXPECT_EQ((*told)[i].suffix, loaders[i].suffix);
        EXPECT_EQ((*told)[i].mask, loaders[i].mask);
        EXPECT_EQ(_FormatName(int(i)), loaders[i].name);
        EXPECT_EQ(_FormatSuffix(int(i)), loaders[i].suffix);
        EXPECT_EQ(_FormatMask(int(i)), loaders[i].mask);
    }
}

// Without a worker that answers, the table holds what the library reads
// by itself.
TEST_F(OrvimgWorker, WithoutAnAnswerTheTableHoldsTheBitmapsAlone)
{
    EXPECT_FALSE(orvimg::askWorkerForFormats(path("missing_worker").toStdString()));
    ASSERT_TRUE(writeFile(path("silent_worker"), "#!/bin/sh\nprintf 'no table' >&3\n"));
    QFile(path("silent_worker")).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_FALSE(orvimg::askWorkerForFormats(path("silent_worker").toStdString()));

    const std::vector<orvimg::FormatEntry> plain = orvimg::formatTableWithoutLoaders();
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[0].mask, "*.bmp;*.dib");
    EXPECT_EQ(plain[1].suffix, "bmp");
}

// ---- pictures that declare a huge size ----------------------------------

QByteArray little32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray big32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray little16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// A Windows bitmap's headers and a few bytes of pixels: 24 bits
// uncompressed (what this library reads itself) or 8 bits with RLE (what
// ImageMagick reads).
QByteArray bitmapHeader(qint32 width, qint32 height, bool rle)
{
    const quint16 depth = rle ? 8 : 24;
    const quint32 palette = rle ? 1024 : 0;
    return "BM" + little32(0) + little32(0) + little32(54 + palette) + little32(40) + little32(quint32(width))
        + little32(quint32(height)) + little16(1) + little16(depth) + little32(rle ? 1 : 0) + little32(0)
        + little32(2835) + little32(2835) + little32(rle ? 256 : 0) + little32(0) + QByteArray(palette + 64, '\0');
}

// OS/2's bitmap header: 16 bits a side.
QByteArray os2BitmapHeader(quint16 width, quint16 height)
{
    return "BM" + little32(0) + little32(0) + little32(26 + 768) + little32(12) + little16(width) + little16(height)
        + little16(1) + little16(8) + QByteArray(768 + 64, '\0');
}

// A Photoshop file's header: RGB, 8 bits, no data.
QByteArray photoshopHeader(quint32 width, quint32 height)
{
    return "8BPS" + QByteArray("\0\1", 2) + QByteArray(6, '\0') + QByteArray("\0\3", 2) + big32(height)
        + big32(width) + QByteArray("\0\x08\0\3", 4) + QByteArray(64, '\0');
}

// An extended WebP file declaring a canvas, over a 1 x 1 lossless frame.
QByteArray webpCanvas(quint32 width, quint32 height)
{
    QByteArray canvas = QByteArray(4, '\0') + little32(width - 1).left(3) + little32(height - 1).left(3);
    const QByteArray frame = QByteArray::fromHex("2f00000000000000");
    const QByteArray body = "WEBP" + QByteArray("VP8X") + little32(quint32(canvas.size())) + canvas + "VP8L"
        + little32(quint32(frame.size())) + frame;
    return "RIFF" + little32(quint32(body.size())) + body;
}

struct DeclaredPicture {
    const char* name;
    QByteArray (*bytes)();
    orvimg::WorkerConversion expected;
    // An outcome that is right too, where the reader's own version decides.
    std::optional<orvimg::WorkerConversion> alsoRight = std::nullopt;
};

void PrintTo(const DeclaredPicture& picture, std::ostream* out)
{
    *out << picture.name;
}

const DeclaredPicture kDeclaredPictures[] = {
    {"bitmap_24_bit.bmp", [] { return bitmapHeader(20000, 20000, false); }, orvimg::WorkerConversion::TooLarge},
    {"bitmap_top_down.bmp", [] { return bitmapHeader(20000, -20000, false); }, orvimg::WorkerConversion::TooLarge},
    {"bitmap_rle.bmp", [] { return bitmapHeader(20000, 20000, true); }, orvimg::WorkerConversion::TooLarge},
    {"bitmap_os2.bmp", [] { return os2BitmapHeader(30000, 30000); }, orvimg::WorkerConversion::TooLarge},
    {"photoshop.psd", [] { return photoshopHeader(20000, 20000); }, orvimg::WorkerConversion::TooLarge},
    {"webp_canvas.webp", [] { return webpCanvas(20000, 20000); }, orvimg::WorkerConversion::TooLarge},
    // The same made small: cut short, damaged rather than too large; the
    // RLE bitmap, whose few bytes end every row, is even read by older
    // ImageMagick releases, while Debian's later security updates refuse it.
    {"small_bitmap_24_bit.bmp", [] { return bitmapHeader(100, 100, false); }, orvimg::WorkerConversion::Unreadable},
    {"small_bitmap_rle.bmp", [] { return bitmapHeader(100, 100, true); }, orvimg::WorkerConversion::Converted,
     orvimg::WorkerConversion::Unreadable},
    {"small_photoshop.psd", [] { return photoshopHeader(100, 100); }, orvimg::WorkerConversion::Unreadable},
    {"small_webp_canvas.webp", [] { return webpCanvas(100, 100); }, orvimg::WorkerConversion::Unreadable},
};

class OrvimgWorkerDeclaredSize : public OrvimgWorker, public ::testing::WithParamInterface<DeclaredPicture> {};

// A header declaring over 300 megapixels is too large to place, whichever
// loader reads the format and whatever it would have said of it.
TEST_P(OrvimgWorkerDeclaredSize, IsTooLargeWhenItDeclaresMoreThanTheLimit)
{
    const QString source = path(QString::fromLatin1(GetParam().name));
    ASSERT_TRUE(writeFile(source, GetParam().bytes()));
    const orvimg::WorkerConversion outcome =
        orvimg::convertWithWorker(orvimg::workerBesideLibrary(), source.toUtf8().constData(),
                                  path("zolt.bmp").toUtf8().constData(), orvimg::QuarterTurn::None);
    if (GetParam().alsoRight && outcome == *GetParam().alsoRight)
        return;
    EXPECT_EQ(outcome, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Headers, OrvimgWorkerDeclaredSize, ::testing::ValuesIn(kDeclaredPictures),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

} // namespace

// A disk that fills while the bitmap is written says so: the picture is not
// called damaged. A file size limit fails the writes as a full disk does,
// and the worker inherits it.
TEST_F(OrvimgWorker, ADiskThatFillsIsToldAsSuch)
{
    const QString source = path(QStringLiteral("picture.png"));
    ASSERT_TRUE(quadrantPicture(600, 400).save(source));
    const QByteArray full = path(QStringLiteral("full.bmp")).toUtf8();
    const QByteArray screen = path(QStringLiteral("screen.bmp")).toUtf8();
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous {};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    rlimit small = previous;
    small.rlim_cur = 20'000;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const int result = _ConvertPictureForScreen(source.toUtf8().constData(), full.constData(), screen.constData(), 60);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    EXPECT_EQ(result, ORVIMG_DISK_FULL);
    EXPECT_EQ(entriesOf(folder.path()), QStringList({"picture.png"}));
}
