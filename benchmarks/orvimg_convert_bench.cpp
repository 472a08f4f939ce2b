// What placing a picture costs: the graphics library converts it into the
// scratch bitmap, Qt loads the bitmap, and a 150-pixel copy is made for the
// screen. With --turn, the quarter turn of the scratch bitmap is timed too.
// --convert-only times the conversion alone (in the picture worker, as the
// library does it); --in-process the same conversion run in this process,
// to show what the worker costs.
//
//   orvimg_convert_bench picture scratch.bmp [--turn | --convert-only | --in-process]
#include "orvimg/orvimg.h"
#include "orvimg/picture_convert.h"

#include <QElapsedTimer>
#include <QImage>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s picture scratch.bmp [--turn | --convert-only | --in-process]\n", argv[0]);
        return 2;
    }
    char buffer[1024] = {};
    QElapsedTimer clock;

    const bool inProcess = argc > 3 && std::strcmp(argv[3], "--in-process") == 0;
    clock.start();
    const bool converted = inProcess ? orvimg::convertPicture(argv[1], argv[2], orvimg::QuarterTurn::None)
                                     : _ConvertPicture(argv[1], argv[2], buffer, 3, 0) != 0;
    if (!converted) {
        std::fprintf(stderr, "conversion failed\n");
        return 1;
    }
    const qint64 convertMs = clock.restart();
    if (inProcess || (argc > 3 && std::strcmp(argv[3], "--convert-only") == 0)) {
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
