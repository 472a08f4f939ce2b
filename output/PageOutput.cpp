#include "output/PageOutput.h"

#include "output/PageComposer.h"

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>

namespace {

// Making the pieces takes most of the time; composing them the rest.
constexpr int ProgressTotal = 1000;
constexpr int PiecesShare = 900;

}  // namespace

OutputResult ComposePage(const PageRequest& request, BandOrder order, const BandSink& sink,
                         const OutputProgress& progress, qint64 bandBytes)
{
    const int width = request.outputSize.width();
    const int height = request.outputSize.height();
    const std::vector<PiecePlan> plans =
        PlanPieces(request.pictures, request.previewSize, request.outputSize, request.placement, request.paperScale);

    const QString root = request.workFolder.isEmpty() ? QDir::tempPath() : request.workFolder;
    QTemporaryDir folder(root + QStringLiteral("/pieces-XXXXXX"));
    if (!folder.isValid())
        return {OutputOutcome::Failed,
                QStringLiteral("No folder for the pictures of the page could be made in \"%1\".").arg(root)};
    const PiecesResult made = MakePagePieces(plans, folder.path(), request.pieces, [&](int done, int total) {
        return !progress || progress(done * PiecesShare / std::max(total, 1), ProgressTotal);
    });
    if (made.cancelled)
        return {OutputOutcome::Cancelled, QString()};
    if (!made.error.isEmpty())
        return {OutputOutcome::Failed, made.error};

    PageComposer composer(made.pieces, request.outputSize, request.paper,
                          PageMarksOf(plans, request.outputSize, request.pieces.dpi, request.cutMarks));
    const qint64 bytesPerRow = qint64(width) * 4;
    const int bandRows = int(std::clamp<qint64>(bandBytes / bytesPerRow, 1, std::max(height, 1)));
    QImage band(width, bandRows, QImage::Format_RGB32);
    if (band.isNull())
        return {OutputOutcome::Failed, QStringLiteral("There is not enough memory to compose the page.")};
    for (int rowsDone = 0; rowsDone < height;) {
        const int rows = std::min(bandRows, height - rowsDone);
        const int top = order == BandOrder::TopDown ? rowsDone : height - rowsDone - rows;
        // The last band may be shorter: a view of its first rows.
        QImage view(band.bits(), width, rows, band.bytesPerLine(), QImage::Format_RGB32);
        if (!composer.ComposeBand(top, view))
            return {OutputOutcome::Failed, composer.ErrorString()};
        QString error;
        if (!sink(view, error))
            return {OutputOutcome::Failed, error};
        rowsDone += rows;
        const int done = PiecesShare + int(qint64(rowsDone) * (ProgressTotal - PiecesShare) / height);
        if (progress && !progress(done, ProgressTotal))
            return {OutputOutcome::Cancelled, QString()};
    }
    return {OutputOutcome::Written, QString()};
}
