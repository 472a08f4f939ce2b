// Renders a page of 64 photos into a page bitmap the way "Save current page
// as Bitmap" does at the largest size factor, for page_bitmap_100.sh to time.
//
//   page_bitmap_bench FOLDER OUT.bmp    places FOLDER/photo_00.jpg .. _63
//                                       (linked into a picture store as the
//                                       store keeps originals), renders,
//                                       writes OUT.bmp
//   page_bitmap_bench --rects           prints each picture's rectangle on the
//                                       bitmap as WxH+X+Y, one a line
#include "output/MapSlotToOutput.h"
#include "output/PageBitmapFile.h"
#include "output/Unit2.h"
#include "page/PictureStore.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// A Letter page's preview in inches mode, and the bitmap at factor 100.
constexpr int PreviewWidth = 320;
constexpr int PreviewHeight = 424;
constexpr int Pictures = 64;

QSize OutputSize() { return ScaledOutputSize(100, 4 * PreviewWidth, 4 * PreviewHeight); }

// Eight by eight portrait frames of 3 : 4, the proportions of the pictures.
QRect Frame(int index)
{
    const int column = index % 8;
    const int row = index / 8;
    return QRect(column * 40 + 2, row * 53 + 2, 36, 48);
}

}  // namespace

int main(int argc, char** argv)
{
    const QSize output = OutputSize();
    if (argc == 2 && std::strcmp(argv[1], "--rects") == 0) {
        for (int index = 0; index < Pictures; ++index) {
            const OutputRect rect =
                MapSlotToOutput(Frame(index), PreviewWidth, PreviewHeight, output.width(), output.height());
            std::printf("%dx%d+%d+%d\n", rect.width(), rect.height(), rect.left, rect.top);
        }
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER OUT.bmp | --rects\n", argv[0]);
        return 2;
    }

    QTemporaryDir storeRoot;
    PictureStore store(storeRoot.path());
    PageRequest request;
    for (int index = 0; index < Pictures; ++index) {
        const QString path =
            QString::fromLocal8Bit(argv[1]) + QStringLiteral("/photo_%1.jpg").arg(index, 2, 10, QLatin1Char('0'));
        const QString kept = store.NewFileName(QStringLiteral(".jpg"));
        if (!LinkOrCopy(path, kept)) {
            std::fprintf(stderr, "cannot keep %s\n", qPrintable(path));
            return 1;
        }
        request.pictures.push_back(
            {Frame(index), std::make_shared<StoredPicture>(kept, QSize(), QString(), PictureOrigin{path, 0})});
    }
    request.previewSize = QSize(PreviewWidth, PreviewHeight);
    request.outputSize = output;
    request.workFolder = store.Folder();

    QElapsedTimer clock;
    clock.start();
    const OutputResult result = WritePageBitmap(QString::fromLocal8Bit(argv[2]), request);
    if (result.outcome != OutputOutcome::Written) {
        std::fprintf(stderr, "failed: %s\n", qPrintable(result.error));
        return 1;
    }
    std::printf("%d x %d pixels; page made and written in %.2f s\n", output.width(), output.height(),
                clock.elapsed() / 1000.0);
    return 0;
}
