// Renders a page of 64 pictures into a page bitmap the way "Save current page
// as Bitmap" does at the largest size factor, for page_bitmap_100.sh to time.
//
//   page_bitmap_bench FOLDER OUT.bmp    loads FOLDER/picture_00.png .. _63,
//                                       renders, writes OUT.bmp
//   page_bitmap_bench --rects           prints each picture's rectangle on the
//                                       bitmap as WxH+X+Y, one a line
#include "output/MapSlotToOutput.h"
#include "output/PageBitmapFile.h"
#include "output/PageRenderer.h"
#include "output/Unit2.h"

#include <QElapsedTimer>
#include <QImage>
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

    QElapsedTimer clock;
    clock.start();
    std::vector<PagePicture> pictures;
    for (int index = 0; index < Pictures; ++index) {
        const QString path = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/picture_%1.png").arg(index, 2, 10, QLatin1Char('0'));
        QImage bitmap(path);
        if (bitmap.isNull()) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return 1;
        }
        pictures.push_back({Frame(index), bitmap.convertToFormat(QImage::Format_RGB32)});
    }
    const qint64 loaded = clock.restart();

    PageRenderer page(std::move(pictures), QSize(PreviewWidth, PreviewHeight), output);
    const BitmapResult result = WritePageBitmap(QString::fromLocal8Bit(argv[2]), page, Qt::white);
    if (result.outcome != BitmapOutcome::Written) {
        std::fprintf(stderr, "failed: %s\n", qPrintable(result.error));
        return 1;
    }
    std::printf("%d x %d pixels; pictures loaded in %.2f s, page rendered and written in %.2f s\n",
                output.width(), output.height(), loaded / 1000.0, clock.elapsed() / 1000.0);
    return 0;
}
