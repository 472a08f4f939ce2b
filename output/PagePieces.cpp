#include "output/PagePieces.h"

#include "orvimg/orvimg.h"
#include "page/PictureRefusal.h"

#include <QFile>
#include <atomic>
#include <limits>
#include <mutex>
#include <thread>

namespace {

constexpr int PiecesAtATime = 2;
// The outcome of a piece that was never asked for.
constexpr int NotMade = std::numeric_limits<int>::min();

}  // namespace

PiecesResult MakePagePieces(const std::vector<PiecePlan>& plans, const QString& folder,
                            const PieceSettings& settings, const PiecesProgress& progress)
{
    const int total = int(plans.size());
    PiecesResult result;
    result.pieces.resize(plans.size());
    std::vector<int> outcomes(plans.size(), NotMade);
    std::atomic<int> next {0};
    std::atomic<bool> stop {false};
    std::mutex reporting;
    int done = 0;

    const QByteArray profile = QFile::encodeName(settings.colour.profile);
    const int intent = settings.colour.intent == platform::RenderingIntent::RelativeColorimetric
                           ? ORVIMG_INTENT_RELATIVE
                           : ORVIMG_INTENT_PERCEPTUAL;
    const auto work = [&] {
        _WatchForCancel(settings.cancelDescriptor);
        for (int index = next++; index < total && !stop; index = next++) {
            const PiecePlan& plan = plans[index];
            const QString file = QStringLiteral("%1/piece-%2.bmp").arg(folder).arg(index);
            const int outcome = _RenderPictureForPrinter(
                QFile::encodeName(plan.source).constData(), plan.turns, plan.size.width(), plan.size.height(),
                plan.crop.left(), plan.crop.top(), plan.crop.width(), plan.crop.height(), settings.sharpening,
                settings.dpi, profile.constData(), intent, settings.colour.blackPointCompensation ? 1 : 0,
                QFile::encodeName(file).constData());
            std::lock_guard lock(reporting);
            outcomes[index] = outcome;
            if (outcome != 1) {
                stop = true;
                break;
            }
            result.pieces[index] = PagePiece{plan.area, file};
            ++done;
            if (progress && !progress(done, total))
                stop = true;
        }
        _WatchForCancel(-1);
    };
    std::vector<std::thread> helpers;
    for (int helper = 1; helper < std::min(PiecesAtATime, total); ++helper)
        helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers)
        helper.join();

    if (!stop)
        return result;
    for (const PagePiece& piece : result.pieces)
        if (!piece.file.isEmpty())
            QFile::remove(piece.file);
    for (int index = 0; index < total; ++index) {
        const int outcome = outcomes[index];
        if (outcome != NotMade && outcome != 1 && outcome != ORVIMG_CANCELLED) {
            result.error = QStringLiteral("The picture \"%1\" could not be made for the page: %2.")
                               .arg(plans[index].name, LibraryResultReason(outcome));
            break;
        }
    }
    result.pieces.clear();
    result.cancelled = result.error.isEmpty();
    return result;
}
