// What one step of dragging a picture costs with a full page: the main
// window on the offscreen platform with 64 pictures, the system's printers
// (point CUPS_SERVER at a server with several queues), and a picture moved
// by the mouse handlers a step at a time, each step painted before the next.
// Prints the median and the slowest step, with the printer's state first
// unwatched and then asked for at every step; a smooth drag needs about 8 ms.
//
//   drag_step_bench [steps]      (default 300)
#include "app/PrinterStateWatch.h"
#include "app/Unit1.h"
#include "page/ImageSlots.h"
#include "page/SlotWidgets.h"
#include "window_application.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

int main(int argc, char** argv)
{
    const int steps = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
    WindowApplication application(argv[0]);

    TForm1 form;
    form.show();
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(QColor(40, 120, 200));
    for (int index = 0; index < SlotCount; ++index)
        form.PutPictureInSlot(index, picture, QRect(10 + (index % 8) * 35, 10 + (index / 8) * 45, 60, 45),
                              4.0 / 3.0, 3.0 / 4.0);
    form.MakeCurrent(0);
    form.UpdateStatus();
    QApplication::processEvents();

    SlotPicture* dragged = form.PageState().SlotTable[SlotCount - 1].Picture;
    const auto drag = [&](const std::function<void()>& beforeStep) {
        form.Panel3MouseDown(dragged, 20, 20);
        std::vector<double> stepMs;
        stepMs.reserve(steps);
        QElapsedTimer clock;
        for (int step = 0; step < steps; ++step) {
            beforeStep();
            // Back and forth, so that the picture stays on the page.
            const int offset = (step / 40) % 2 == 0 ? 1 : -1;
            clock.start();
            form.Panel3MouseMove(dragged, 20 + offset, 20 + offset);
            QApplication::processEvents();
            stepMs.push_back(clock.nsecsElapsed() / 1e6);
        }
        form.Panel3MouseUp(dragged);
        std::sort(stepMs.begin(), stepMs.end());
        return stepMs;
    };
    // The printer's state unwatched, then asked for all the time: a
    // question always open beside the window, its answers arriving
    // between the steps.
    const QString queue = form.PrinterWatch->Queue();
    form.PrinterWatch->Follow(QString());
    const std::vector<double> stepMs = drag([] {});
    form.PrinterWatch->Follow(queue);
    const std::vector<double> watchedMs = drag([&form] { form.PrinterWatch->Refresh(); });

    // For scale: one reading of the printer list, which each step would cost
    // if the status line asked the printing system every time.
    std::vector<double> readMs;
    QElapsedTimer clock;
    for (int read = 0; read < 20; ++read) {
        clock.start();
        form.SyncPrinterName();
        readMs.push_back(clock.nsecsElapsed() / 1e6);
    }

    std::sort(readMs.begin(), readMs.end());
    std::printf("%d drag steps with %d pictures, printer list of %lld entries: median %.2f ms, slowest %.2f ms\n",
                steps, form.PageState().ImageCount, static_cast<long long>(form.GeometryState().ListBox1.size()),
                stepMs[stepMs.size() / 2], stepMs.back());
    std::printf("the same with the printer's state (\"%s\") asked for at every step: median %.2f ms, slowest %.2f ms\n",
                qPrintable(form.PrinterStateLabel->text()), watchedMs[watchedMs.size() / 2], watchedMs.back());
    std::printf("reading the printer list: median %.2f ms\n", readMs[readMs.size() / 2]);
    form.close();
    return 0;
}
