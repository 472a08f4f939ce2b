#include "output/PageBitmapFile.h"

#include "store/BmpWriter.h"

OutputResult WritePageBitmap(const QString& path, const PageRequest& request, const OutputProgress& progress,
                             qint64 bandBytes)
{
    BmpWriter writer(path);
    // The whole file's room is claimed first, so that a full disk fails
    // before any picture is made.
    if (!writer.Begin(request.outputSize.width(), request.outputSize.height()))
        return {OutputOutcome::Failed, writer.ErrorString()};
    const OutputResult result = ComposePage(
        request,
        [&writer](const QImage& band, QString& error) {
            if (writer.WriteBandTopDown(band))
                return true;
            error = writer.ErrorString();
            return false;
        },
        progress, bandBytes);
    if (result.outcome != OutputOutcome::Written) {
        writer.Abandon();
        return result;
    }
    if (!writer.Commit())
        return {OutputOutcome::Failed, writer.ErrorString()};
    return result;
}
