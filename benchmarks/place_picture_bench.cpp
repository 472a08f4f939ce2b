// What placing a picture costs in the program itself: the main window built
// on the offscreen platform, LoadImageFile (the original kept in the picture
// store, the reduced screen copy read from it, the frame), the first paint
// of the picture, and a repaint at a new frame size as after a resize.
// With --empty only the window is built, as the baseline for memory. With
// --pictures N the picture is placed N times over and the picture store's
// bytes on disk are told beside the picture file's own.
//
//   place_picture_bench picture [--empty | --pictures N]
#include "app/Unit1.h"
#include "page/ImageSlots.h"
#include "store/PictureStore.h"
#include "store/ScreenCopyFile.h"
#include "page/SlotWidgets.h"
#include "window_application.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFrame>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The bytes the file at path takes on disk (its blocks, not its length).
qint64 DiskBytes(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? qint64(status.st_blocks) * 512 : 0;
}

// Tells what the picture store holds on disk with count copies of picture
// placed, beside the picture's own bytes.
void ReportStore(const TForm1& form, const QString& picture, int count)
{
    qint64 originals = 0;
    qint64 screenCopies = 0;
    const QDir store(form.PageState().Pictures->Folder());
    for (const QString& name : store.entryList(QDir::Files)) {
        const qint64 bytes = DiskBytes(store.filePath(name));
        (name.endsWith(ScreenCopyEnding) ? screenCopies : originals) += bytes;
    }
    const qint64 photos = DiskBytes(picture) * count;
    std::printf("store on disk: originals %.1f MB, screen copies %.1f MB; the photos themselves %.1f MB; "
                "originals / photos %.3f\n",
                originals / 1e6, screenCopies / 1e6, photos / 1e6, double(originals) / double(photos));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s picture [--empty | --pictures N]\n", argv[0]);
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

    const QString picture = QString::fromLocal8Bit(argv[1]);
    const int count = argc > 3 && std::strcmp(argv[2], "--pictures") == 0 ? std::atoi(argv[3]) : 1;
    for (int placed = 0; placed < count; ++placed)
        form.LoadImageFile(picture);
    WaitForJobs(form);
    const qint64 placeMs = clock.restart();
    if (count > 1) {
        const bool all = form.PageState().ImageCount == count;
        std::printf("%d of %d pictures placed in %lld ms\n", form.PageState().ImageCount, count, placeMs);
        ReportStore(form, picture, count);
        form.close();
        return all ? 0 : 1;
    }
    if (form.PageState().ImageCount != 1) {
        std::fprintf(stderr, "the picture was not placed\n");
        return 1;
    }
    const ImageSlot& slot = form.PageState().SlotTable[0];
    const QImage firstPaint = slot.Frame->grab().toImage();
    const qint64 paintMs = clock.restart();
    SetSlotFrame(const_cast<ImageSlot&>(slot), QRect(slot.Frame->pos(), slot.Frame->size() * 2),
                 form.GeometryState().PreviewScale);
    const QImage resizedPaint = slot.Frame->grab().toImage();
    const qint64 resizeMs = clock.restart();

    std::printf("window %lld ms, LoadImageFile %lld ms (picture %dx%d, frame %dx%d), first paint %lld ms, "
                "paint at %dx%d %lld ms\nplaced and shown %lld ms\n",
                windowMs, placeMs, slot.Stored->Size().width(), slot.Stored->Size().height(),
                firstPaint.width(), firstPaint.height(), paintMs, resizedPaint.width(), resizedPaint.height(),
                resizeMs, placeMs + paintMs);
    form.close();
    return 0;
}
