// A photo's screen copy on disk: its bytes and the time to read it back, as
// the packed pixels of the program and as the 24-bit bitmap they replaced.
//
//   screen_copy_bench photo.jpg
#include "store/Bmp24Reader.h"
#include "store/PictureStore.h"
#include "store/ScreenCopyFile.h"
#include "store/StoredPicture.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

constexpr int Reads = 100;

// Calls read Reads times in a row and returns the mean in milliseconds: 250,000,000 ns in all
// gives 250 ms, so 2.5 ms a read. The first null image ends the run with -1.0, which no real mean
// can be. Freeing each image is part of the time.
double MillisecondsPerRead(const std::function<QImage()>& read)
{
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < Reads; ++i)
        if (read().isNull())
            return -1.0;
    return double(clock.nsecsElapsed()) / 1e6 / Reads;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s photo\n", argv[0]);
        return 2;
    }
    // Zero lifts Qt's limit on the memory one decoded image may take; it must come before the
    // photo is loaded, or a very large one would come back null.
    QImageReader::setAllocationLimit(0);
    const QImage photo(QString::fromLocal8Bit(argv[1]));
    if (photo.isNull())
        return 1;
    // Scaling and conversion happen before the clock starts, so both writers are timed on the same
    // finished pixels.
    const QImage copy = photo.scaled(ScreenSourceSize(photo.size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_RGB32);
    QTemporaryDir folder;
    const QString packed = folder.filePath(QStringLiteral("copy.screen.zpx"));
    const QString bmp = folder.filePath(QStringLiteral("copy.screen.bmp"));
    QElapsedTimer clock;
    clock.start();
    if (!WriteScreenCopy(packed, copy))
        return 1;
    const double writePacked = double(clock.nsecsElapsed()) / 1e6;
    // Restarted so that the bitmap's time leaves out the packed write.
    clock.restart();
    if (!WriteBitmap24(bmp, copy))
        return 1;
    const double writeBmp = double(clock.nsecsElapsed()) / 1e6;
    std::printf("screen copy %d x %d\n", copy.width(), copy.height());
    // The reads run while these arguments are evaluated, after both writes have been timed.
    std::printf("packed: %8lld bytes, written in %5.1f ms, read in %5.2f ms\n", QFileInfo(packed).size(), writePacked,
                MillisecondsPerRead([&packed] { return ReadScreenCopy(packed); }));
    std::printf("bitmap: %8lld bytes, written in %5.1f ms, read in %5.2f ms\n", QFileInfo(bmp).size(), writeBmp,
                MillisecondsPerRead([&bmp] { return ReadBitmapFile(bmp); }));
    return 0;
}
