/*
 * Runs a page from its request to the sink on the calling thread, while PagePieces makes the
 * pictures on threads of its own. The plans give the areas and the marks first and then move into
 * PagePieces; a callback joins its rows to PageComposer. Each turn of the loop composes a band,
 * hands it to the sink and reports progress, and any of the three can end the page.
 */
#include "output/PageOutput.h"

#include "output/PageComposer.h"

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>

namespace {

// The page is reported as the pieces that are whole and the rows laid.
constexpr int ProgressTotal = 1000;
constexpr int PiecesShare = 900;

}  // namespace

OutputResult ComposePage(const PageRequest& request, const BandSink& sink, const OutputProgress& progress,
                         qint64 bandBytes)
{
    const int width = request.outputSize.width();
    const int height = request.outputSize.height();
    std::vector<PiecePlan> plans =
        PlanPieces(request.pictures, request.previewSize, request.outputSize, request.placement, request.paperScale);
    std::vector<QRect> areas;
    for (const PiecePlan& plan : plans)
        areas.push_back(plan.area);
    std::vector<PageMark> marks = PageMarksOf(plans, request.outputSize, request.pieces.dpi, request.cutMarks);

    const QString root = request.workFolder.isEmpty() ? QDir::tempPath() : request.workFolder;
    QTemporaryDir folder(root + QStringLiteral("/pieces-XXXXXX"));
    if (!folder.isValid())
        return {OutputOutcome::Failed,
                QStringLiteral("No folder for the pictures of the page could be made in \"%1\".").arg(root)};
    const qint64 bytesPerRow = qint64(width) * 4;
    // At least one row, at most the page: for 4960 pixels a row takes 19840 bytes, so 4 MiB gives
    // bands of 211 rows.
    const int bandRows = int(std::clamp<qint64>(bandBytes / std::max<qint64>(bytesPerRow, 1), 1, std::max(height, 1)));
    QImage band(width, bandRows, QImage::Format_RGB32);
    if (band.isNull())
        return {OutputOutcome::Failed, QStringLiteral("There is not enough memory to compose the page.")};

    // Declared after folder, so destroyed before it on every return: its threads have ended before
    // the folder they write to is removed.
    PagePieces pieces(std::move(plans), folder.path(), request.pieces);
    PageComposer composer(
        std::move(areas),
        [&pieces](int piece, int first, int count, QByteArray& rows, QString& error) {
            if (pieces.ReadRows(piece, first, count, rows))
                return true;
            error = pieces.ErrorString();
            return false;
        },
        request.outputSize, request.paper, std::move(marks));
    for (int top = 0; top < height;) {
        // The view has no pixels of its own and the next turn overwrites them, so a sink that
        // keeps a band must make a deep copy.
        const int rows = std::min(bandRows, height - top);
        // The last band may be shorter: a view of its first rows.
        QImage view(band.bits(), width, rows, band.bytesPerLine(), QImage::Format_RGB32);
        if (!composer.ComposeBand(top, view))
            return pieces.Cancelled() ? OutputResult{OutputOutcome::Cancelled, QString()}
                                      : OutputResult{OutputOutcome::Failed, composer.ErrorString()};
        QString error;
        if (!sink(view, error))
            return {OutputOutcome::Failed, error};
        top += rows;
        // With 2 of 4 pieces whole and 500 of 1000 rows laid this is 450 + 50 = 500. The max keeps
        // a page without pieces from dividing by zero.
        const int done = pieces.Done() * PiecesShare / std::max(pieces.Total(), 1) +
                         int(qint64(top) * (ProgressTotal - PiecesShare) / height);
        if (progress && !progress(done, ProgressTotal))
            return {OutputOutcome::Cancelled, QString()};
    }
    return {OutputOutcome::Written, QString()};
}
