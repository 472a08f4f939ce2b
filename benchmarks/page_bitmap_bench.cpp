// Renders a page of 64 photos into a page bitmap the way "Save current page
// as Bitmap" does, at the largest size factor (100) or the one given, for
// page_bitmap_100.sh to time.
//
//   page_bitmap_bench FOLDER OUT.bmp [FACTOR]   places FOLDER/photo_00.jpg
//                                       .. _63 (linked into a picture store
//                                       as the store keeps originals),
//                                       renders, writes OUT.bmp
//   page_bitmap_bench --rects [FACTOR]  prints each picture's rectangle on the
//                                       bitmap as WxH+X+Y, one a line
//   page_bitmap_bench --size [FACTOR]   prints the bitmap's size as WxH
#include "output/MapSlotToOutput.h"
#include "output/PageBitmapFile.h"
#include "output/Unit2.h"
#include "page_photos.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// A Letter page's preview in inches mode.
constexpr int PreviewWidth = 320;
constexpr int PreviewHeight = 424;

QSize OutputSize(int factor) { return ScaledOutputSize(factor, 4 * PreviewWidth, 4 * PreviewHeight); }

int FactorOf(int argc, char** argv, int at)
{
    return argc > at ? std::atoi(argv[at]) : 100;
}

// Eight by eight frames filling the preview.
constexpr int CellWidth = 40;
constexpr int CellHeight = 53;

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--size") == 0) {
        const QSize output = OutputSize(FactorOf(argc, argv, 2));
        std::printf("%dx%d\n", output.width(), output.height());
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "--rects") == 0) {
        const QSize output = OutputSize(FactorOf(argc, argv, 2));
        for (int index = 0; index < PagePhotos; ++index) {
            const OutputRect rect = MapSlotToOutput(PhotoFrame(index, CellWidth, CellHeight), PreviewWidth,
                                                    PreviewHeight, output.width(), output.height());
            std::printf("%dx%d+%d+%d\n", rect.width(), rect.height(), rect.left, rect.top);
        }
        return 0;
    }
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s FOLDER OUT.bmp [FACTOR] | --rects [FACTOR] | --size [FACTOR]\n", argv[0]);
        return 2;
    }
    const QSize output = OutputSize(FactorOf(argc, argv, 3));

    QTemporaryDir storeRoot;
    PictureStore store(storeRoot.path());
    std::optional<PageRequest> request = KeepPagePhotos(store, QString::fromLocal8Bit(argv[1]), CellWidth, CellHeight,
                                                        QSize(PreviewWidth, PreviewHeight), output);
    if (!request)
        return 1;

    QElapsedTimer clock;
    clock.start();
    const OutputResult result = WritePageBitmap(QString::fromLocal8Bit(argv[2]), *request);
    if (result.outcome != OutputOutcome::Written) {
        std::fprintf(stderr, "failed: %s\n", qPrintable(result.error));
        return 1;
    }
    std::printf("%d x %d pixels; page made and written in %.2f s\n", output.width(), output.height(),
                clock.elapsed() / 1000.0);
    return 0;
}
