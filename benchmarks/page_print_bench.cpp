// Prints a Letter page of 64 photos at 600 dpi to a queue the way the print
// command does, and waits until the queue's backend has kept the job, for
// page_print_600.sh to time.
//
//   page_print_bench FOLDER QUEUE JOBS [PROFILE]
//                                         places FOLDER/photo_00.jpg .. _63,
//                                         prints on QUEUE (with the printer
//                                         colour profile PROFILE, when
//                                         given), waits for a new
//                                         job-*.options in JOBS
//   page_print_bench --rects              prints each picture's rectangle on
//                                         the printable area as WxH+X+Y
#include "output/MapSlotToOutput.h"
#include "output/OutputResolution.h"
#include "output/PagePrinter.h"
#include "page_photos.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <cstring>

namespace {

// A Letter page's preview, and its printable area at 600 dpi inside the
// photo printer's quarter-inch margins.
constexpr int PreviewWidth = 320;
constexpr int PreviewHeight = 420;
constexpr int Dpi = 600;
const QRect Printable(150, 150, 4800, 6300);

constexpr int CellWidth = 40;
constexpr int CellHeight = 52;

int KeptJobs(const QString& folder)
{
    return int(QDir(folder).entryList({QStringLiteral("job-*.options")}, QDir::Files).size());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--rects") == 0) {
        for (int index = 0; index < PagePhotos; ++index) {
            const OutputRect rect = MapSlotToOutput(PhotoFrame(index, CellWidth, CellHeight), PreviewWidth,
                                                    PreviewHeight, Printable.width(), Printable.height());
            std::printf("%dx%d+%d+%d\n", rect.width(), rect.height(), rect.left, rect.top);
        }
        return 0;
    }
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: %s FOLDER QUEUE JOBS [PROFILE] | --rects\n", argv[0]);
        return 2;
    }
    const QString jobs = QString::fromLocal8Bit(argv[3]);
    const int jobsBefore = KeptJobs(jobs);

    QTemporaryDir storeRoot;
    PictureStore store(storeRoot.path());
    std::optional<PageRequest> request = KeepPagePhotos(store, QString::fromLocal8Bit(argv[1]), CellWidth, CellHeight,
                                                        QSize(PreviewWidth, PreviewHeight), Printable.size());
    if (!request)
        return 1;
    request->pieces.dpi = Dpi;

    PrintSettings settings;
    settings.queue = QString::fromLocal8Bit(argv[2]);
    settings.title = QStringLiteral("64 photos");
    settings.paperPoints = QSizeF(612, 792);
    settings.printable = Printable;
    settings.dpi = OutputResolution(Dpi);
    settings.mediaKeyword = QStringLiteral("Letter");
    settings.resolutionKeyword = QStringLiteral("600dpi");
    if (argc == 5) {
        settings.colour.profile = QString::fromLocal8Bit(argv[4]);
        request->pieces.colour = settings.colour;
    }

    QElapsedTimer clock;
    clock.start();
    const OutputResult result = PrintPage(settings, *request);
    if (result.outcome != OutputOutcome::Written) {
        std::fprintf(stderr, "failed: %s\n", qPrintable(result.error));
        return 1;
    }
    const double sent = clock.elapsed() / 1000.0;
    while (KeptJobs(jobs) == jobsBefore)
        QThread::msleep(50);
    std::printf("page sent in %.2f s, job printed after %.2f s\n", sent, clock.elapsed() / 1000.0);
    return 0;
}
