// What placing a picture costs in the program itself: the main window built
// on the offscreen platform, LoadImageFile (conversion into the scratch
// bitmap, reading it, the reduced screen copy, the frame), the first paint
// of the picture, and a repaint at a new frame size as after a resize.
// With --empty only the window is built, as the baseline for memory.
//
//   place_picture_bench picture [--empty]
#include "app/Unit1.h"
#include "page/SlotWidgets.h"
#include "window_application.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s picture [--empty]\n", argv[0]);
        return 2;
    }
    // The placing is timed on its own, not as the window's start-up picture.
    WindowApplication application(argv[0]);

    QElapsedTimer clock;
    clock.start();
    TForm1 form;
    form.show();
    QApplication::processEvents();
    const qint64 windowMs = clock.restart();
    if (argc > 2 && std::strcmp(argv[2], "--empty") == 0) {
        std::printf("window %lld ms\n", windowMs);
        form.close();
        return 0;
    }

    form.LoadImageFile(QString::fromLocal8Bit(argv[1]));
    WaitForJobs(form);
    const qint64 placeMs = clock.restart();
    if (form.PageState().ImageCount != 1) {
        std::fprintf(stderr, "the picture was not placed\n");
        return 1;
    }
    const ImageSlot& slot = form.PageState().SlotTable[0];
    const QImage firstPaint = slot.Frame->grab().toImage();
    const qint64 paintMs = clock.restart();
    slot.Frame->resize(slot.Frame->width() * 2, slot.Frame->height() * 2);
    const QImage resizedPaint = slot.Frame->grab().toImage();
    const qint64 resizeMs = clock.restart();

    std::printf("window %lld ms, LoadImageFile %lld ms (bitmap %dx%d, frame %dx%d), first paint %lld ms, "
                "paint at %dx%d %lld ms\n",
                windowMs, placeMs, slot.Stored->Size().width(), slot.Stored->Size().height(),
                firstPaint.width(), firstPaint.height(), paintMs, resizedPaint.width(), resizedPaint.height(),
                resizeMs);
    form.close();
    return 0;
}
