// What placing a picture costs: the graphics library converts it into the
// scratch bitmap, Qt loads the bitmap, and a 150-pixel copy is made for the
// screen. With --turn, the quarter turn of the scratch bitmap is timed too.
//
//   orvimg_convert_bench picture scratch.bmp [--turn | --convert-only]
#include "orvimg/orvimg.h"

#include <QElapsedTimer>
#include <QImage>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s picture scratch.bmp [--turn | --convert-only]\n", argv[0]);
        return 2;
    }
    char buffer[1024] = {};
    QElapsedTimer clock;

    clock.start();
    if (!_ConvertPicture(argv[1], argv[2], buffer, 3, 0)) {
        std::fprintf(stderr, "conversion failed\n");
        return 1;
    }
    const qint64 convertMs = clock.restart();
    if (argc > 3 && std::strcmp(argv[3], "--convert-only") == 0) {
        std::printf("convert %lld ms\n", convertMs);
        return 0;
    }
    const QImage bitmap(QString::fromUtf8(argv[2]));
    const qint64 loadMs = clock.restart();
    const QImage screenCopy = bitmap.scaled(150, 150, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const qint64 scaleMs = clock.restart();
    if (bitmap.isNull() || screenCopy.isNull()) {
        std::fprintf(stderr, "Qt could not load the bitmap\n");
        return 1;
    }
    std::printf("convert %lld ms, load %dx%d %lld ms, screen copy %dx%d %lld ms\n", convertMs, bitmap.width(),
                bitmap.height(), loadMs, screenCopy.width(), screenCopy.height(), scaleMs);
    if (argc > 3 && std::strcmp(argv[3], "--turn") == 0) {
        clock.restart();
        if (!_TransformPicture(argv[2], argv[2], buffer, 0))
            return 1;
        std::printf("quarter turn in place %lld ms\n", clock.elapsed());
    }
    return 0;
}
