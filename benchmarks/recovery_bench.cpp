// What keeping the page for recovery costs with 64 pictures: the first
// keep, which links every picture's two files into the recovery folder; a
// keep after one frame moved, which writes page.json alone; and the look at
// an unchanged page that the one-second timer makes.
//
//   recovery_bench [recovery-folder [picture-width picture-height]]
//
// By default the recovery folder lies beside the picture store, on the same
// file system, and the pictures are 6000 x 4000 (72 MB each as the store's
// BMP, 4.6 GB in all). A recovery folder on another file system shows the
// copying fallback.
#include "layouts/PageRecovery.h"
#include "store/PictureStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int Pictures = 64;

// A store file of the given size without drawing it: a BMP header and rows
// of zeros, written sparse where the file system allows, which is what the
// link or copy then sees.
bool WriteBlankBitmap(const QString& path, int width, int height)
{
    QImage header(1, 1, QImage::Format_RGB32);
    if (!WriteBitmap24(path, header))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.read(54);
    const quint32 rowBytes = (quint32(width) * 3 + 3) / 4 * 4;
    const auto put = [&bytes](int at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((value >> (8 * i)) & 0xff);
    };
    put(2, 54 + rowBytes * quint32(height));
    put(18, quint32(width));
    put(22, quint32(height));
    put(34, rowBytes * quint32(height));
    return file.seek(0) && file.write(bytes) == 54 && file.resize(54 + qint64(rowBytes) * height);
}

double Milliseconds(const QElapsedTimer& clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir work;
    const QString recoveryFolder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : work.filePath(QStringLiteral("recovery"));
    const int width = argc > 3 ? std::atoi(argv[2]) : 6000;
    const int height = argc > 3 ? std::atoi(argv[3]) : 4000;

    PictureStore store(work.filePath(QStringLiteral("cache")));
    KeptPage page;
    for (int slot = 0; slot < Pictures; ++slot) {
        const QString file = store.NewFileName(QStringLiteral(".bmp"));
        const QString screenFile = store.NewFileName(QStringLiteral(".screen.bmp"));
        if (!WriteBlankBitmap(file, width, height) || !WriteBlankBitmap(screenFile, 1280, 853)) {
            std::fprintf(stderr, "cannot write pictures in %s\n", qPrintable(work.path()));
            return 1;
        }
        page.pictures.push_back({slot, QRect(10 * slot, 5 * slot, 150, 100), 1.5, 1.0 / 1.5,
                                 std::make_shared<const StoredPicture>(
                                     file, QSize(width, height), screenFile,
                                     PictureOrigin{QStringLiteral("/home/someone/Pictures/holiday/photo-%1.jpg").arg(slot),
                                                   slot % 4})});
    }

    PageRecovery recovery(recoveryFolder);
    if (!recovery.IsKeeping()) {
        std::fprintf(stderr, "%s is held by a running copy\n", qPrintable(recoveryFolder));
        return 1;
    }
    QElapsedTimer clock;
    clock.start();
    const bool first = recovery.Keep(page);
    const double firstMs = Milliseconds(clock);

    constexpr int Moves = 50;
    clock.restart();
    bool moved = true;
    for (int step = 0; step < Moves; ++step) {
        page.pictures[std::size_t(step % Pictures)].paper.translate(1, 0);
        moved &= recovery.Keep(page);
    }
    const double moveMs = Milliseconds(clock) / Moves;

    constexpr int Looks = 10000;
    clock.restart();
    for (int look = 0; look < Looks; ++look)
        moved &= recovery.Keep(page);
    const double lookUs = Milliseconds(clock) * 1000 / Looks;

    if (!first || !moved) {
        std::fprintf(stderr, "the page could not be kept in %s\n", qPrintable(recoveryFolder));
        return 1;
    }
    std::printf("%d pictures of %dx%d (%.0f MB each), recovery folder %s\n", Pictures, width, height,
                double(QFileInfo(page.pictures[0].picture->File()).size()) / 1e6, qPrintable(recoveryFolder));
    std::printf("first keep %.1f ms, keep after a frame moved %.2f ms, look at an unchanged page %.2f us\n",
                firstMs, moveMs, lookUs);
    recovery.Discard();
    return 0;
}
