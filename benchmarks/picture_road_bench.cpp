// What the picture road costs the program's own window (offscreen): memory
// with 64 photos placed, the page bitmap at the largest size factor made
// from them, and the longest pause of the window's event loop while a large
// picture is placed, turned and brought to the front.
//
//   picture_road_bench place64 photo     64 placings; time and peak memory
//   picture_road_bench page photo        64 placings, then the page bitmap
//                                        at 12800 x 16960 (factor 100)
//   picture_road_bench pauses picture    place, turn, bring to front
//   picture_road_bench arrive64 picture  64 placings queued at once
//   picture_road_bench layout64 picture  a layout of 64 pictures opened
#include "page/PaperFrame.h"
#include "app/Unit1.h"
#include "layouts/LayoutFile.h"
#include "window_application.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

namespace {

long PeakMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

bool PlaceMany(TForm1& form, const QString& picture, int count)
{
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count; ++i)
        form.LoadImageFile(picture);
    WaitForJobs(form);
    std::printf("%d placings in %.1f s (%.2f s each); peak resident memory %ld MB\n", form.PageState().ImageCount,
                clock.elapsed() / 1000.0, clock.elapsed() / 1000.0 / std::max(1, count), PeakMegabytes());
    return form.PageState().ImageCount == count;
}

// The longest gap between the ticks of a 5 ms timer while step runs.
qint64 LongestPause(const std::function<void()>& step)
{
    QElapsedTimer sinceTick;
    qint64 longest = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.restart());
    });
    ticker.start(5);
    sinceTick.start();
    step();
    longest = std::max(longest, sinceTick.elapsed());
    return longest;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s place64|page|pauses picture\n", argv[0]);
        return 2;
    }
    WindowApplication application(argv[0]);
    TForm1 form;
    form.show();
    QApplication::processEvents();
    const QString picture = QString::fromLocal8Bit(argv[2]);
    std::printf("window alone: peak resident memory %ld MB\n", PeakMegabytes());

    if (std::strcmp(argv[1], "place64") == 0)
        return PlaceMany(form, picture, SlotCount) ? 0 : 1;

    if (std::strcmp(argv[1], "page") == 0) {
        if (!PlaceMany(form, picture, SlotCount))
            return 1;
        QElapsedTimer clock;
        clock.start();
        bool written = false;
        form.RenderPageBitmap(12800, 16960, Qt::white, [&written] { written = true; });
        WaitForJobs(form);
        std::printf("page bitmap 12800 x 16960 %s in %.1f s; peak resident memory %ld MB\n",
                    written ? "written" : "NOT written", clock.elapsed() / 1000.0, PeakMegabytes());
        return written ? 0 : 1;
    }

    if (std::strcmp(argv[1], "pauses") == 0) {
        const qint64 place = LongestPause([&] {
            form.LoadImageFile(picture);
            WaitForJobs(form);
        });
        if (form.PageState().ImageCount != 1)
            return 1;
        const qint64 turn = LongestPause([&] {
            form.SpeedButton10Click();
            WaitForJobs(form);
        });
        const qint64 front = LongestPause([&] { form.BringtoFront1Click(); });
        std::printf("longest event-loop pause: placing %lld ms, turning %lld ms, bringing to front %lld ms\n",
                    place, turn, front);
        return 0;
    }

    if (std::strcmp(argv[1], "arrive64") == 0) {
        QElapsedTimer clock;
        clock.start();
        const qint64 pause = LongestPause([&] {
            for (int i = 0; i < SlotCount; ++i)
                form.LoadImageFile(picture);
            WaitForJobs(form);
        });
        std::printf("64 pictures arrived in %.1f s; longest event-loop pause %lld ms\n", clock.elapsed() / 1000.0,
                    pause);
        return form.PageState().ImageCount == SlotCount ? 0 : 1;
    }

    if (std::strcmp(argv[1], "layout64") == 0) {
        // The layout names the same photo 64 times, as a page of one
        // picture repeated does.
        Layout written;
        for (int slot = 0; slot < SlotCount; ++slot) {
            LayoutPicture placed;
            placed.slot = slot;
            placed.paper = PaperFromInches(QRectF(slot % 8, slot / 8, 1, 0.75));
            placed.absolutePath = QFileInfo(picture).absoluteFilePath();
            written.pictures.push_back(placed);
        }
        const QString layout = QDir::temp().filePath(QStringLiteral("zolleta-bench-%1.zolleta").arg(getpid()));
        if (!WriteLayoutFile(layout, written).isEmpty())
            return 1;
        QElapsedTimer clock;
        clock.start();
        const qint64 pause = LongestPause([&] {
            form.OpenLayoutFile(layout);
            WaitForJobs(form);
        });
        QFile::remove(layout);
        std::printf("layout of 64 pictures opened in %.1f s; longest event-loop pause %lld ms\n",
                    clock.elapsed() / 1000.0, pause);
        return form.PageState().ImageCount == SlotCount ? 0 : 1;
    }
    std::fprintf(stderr, "unknown mode %s\n", argv[1]);
    return 2;
}
