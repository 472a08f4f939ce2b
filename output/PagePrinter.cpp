#include "output/PagePrinter.h"

#include "output/PdfPageWriter.h"
#include "platform/CupsJob.h"
#include "platform/ReplacingDevice.h"

namespace {

PdfPageLayout PdfLayoutOf(const PrintSettings& settings)
{
    return PdfPageLayout{settings.paperPoints, settings.printable.topLeft(), settings.printable.size(),
                         settings.dpi, settings.grey};
}

// Makes the page into the PDF writer; the writer begins (and open, which
// readies what the bytes go to, runs) only when the first band is ready,
// once the pictures are made.
OutputResult WritePdf(const PrintSettings& settings, const BandSource& source, PdfPageWriter& writer,
                      const std::function<QString()>& open)
{
    bool begun = false;
    const OutputResult result = source(
        [&](const QImage& band, QString& error) {
            if (!begun) {
                begun = true;
                // The target must be ready before Begin, which already writes the head of the PDF
                // through the sink.
                error = open();
                if (!error.isEmpty())
                    return false;
                if (!writer.Begin(PdfLayoutOf(settings))) {
                    error = writer.ErrorString();
                    return false;
                }
            }
            // Rows are taken in the order they arrive, so the source has to deliver them from the
            // top down.
            if (writer.AppendRows(band))
                return true;
            error = writer.ErrorString();
            return false;
        });
    if (result.outcome != OutputOutcome::Written)
        return result;
    // This writes the end of the compressed image and the cross-reference table, without which the
    // PDF cannot be read. It fails when fewer rows came than the layout promised.
    if (!writer.Finish())
        return {OutputOutcome::Failed, writer.ErrorString()};
    return result;
}

OutputResult PrintToFile(const PrintSettings& settings, const BandSource& source)
{
    const QString& chosen = settings.file;
    // The page is written into a new file of a name nobody else has taken
    // beside the chosen one, which takes the chosen name once whole.
    platform::ReplacingDevice file(chosen);
    if (!file.IsOpen())
        return {OutputOutcome::Failed, QStringLiteral("The file \"%1\" could not be written.").arg(chosen)};
    // A write that takes fewer bytes than given counts as failed, which is how a disk filling up
    // midway is noticed.
    PdfPageWriter writer([&file](const char* data, qint64 size) { return file.Device().write(data, size) == size; });
    // The file is open already, so there is nothing to ready; an empty string means success.
    const OutputResult result = WritePdf(settings, source, writer, [] { return QString(); });
    const auto cutShort = [&chosen](const QString& reason) {
        return OutputResult{OutputOutcome::Failed,
                            QStringLiteral("The file \"%1\" could not be written completely.\n%2").arg(chosen, reason)};
    };
    const QString diskFull = QStringLiteral("The disk may be full.");
    if (result.outcome == OutputOutcome::Cancelled) {
        file.Abandon();
        return result;
    }
    if (result.outcome == OutputOutcome::Failed) {
        file.Abandon();
        // An error held by the writer means that writing stopped, which is told as a full disk.
        // Without one the page itself failed, for example on a picture that could not be made, and
        // that reason is kept.
        return cutShort(writer.ErrorString().isEmpty() ? result.error : diskFull);
    }
    // Bytes may still wait in the device's buffer, so a full disk can show only here. It has to be
    // known before the file takes the chosen name.
    if (!file.Device().flush()) {
        file.Abandon();
        return cutShort(diskFull);
    }
    if (!file.Commit())
        return {OutputOutcome::Failed, QStringLiteral("The file \"%1\" could not be replaced.").arg(chosen)};
    return result;
}

OutputResult PrintToQueue(const PrintSettings& settings, const BandSource& source, int cancelDescriptor)
{
    const QString& queue = settings.queue;
    if (queue.isEmpty())
        return {OutputOutcome::Failed, QStringLiteral("No printer is installed.")};
    // Cancel ends an exchange with the print server at once, and a server
    // that stops answering ends the job with its silence told.
    platform::CupsJob job(cancelDescriptor);
    PdfPageWriter writer([&job](const char* data, qint64 size) { return job.Write(data, size); });
    const auto refused = [&queue](const QString& reason) {
        return OutputResult{OutputOutcome::Failed,
                            QStringLiteral("The printer \"%1\" did not take the page: %2").arg(queue, reason)};
    };
    const OutputResult result =
        WritePdf(settings, source, writer, [&] { return job.Start(queue, settings.title, JobOptionsOf(settings)); });
    if (result.outcome == OutputOutcome::Cancelled || job.Cancelled()) {
        job.Cancel();
        return {OutputOutcome::Cancelled, QString()};
    }
    if (result.outcome == OutputOutcome::Failed) {
        job.Cancel();
        // The print system's own reason says more than the writer's.
        if (!job.ErrorString().isEmpty())
            return refused(job.ErrorString());
        return result;
    }
    const QString error = job.Finish();
    if (job.Cancelled())
        return {OutputOutcome::Cancelled, QString()};
    if (!error.isEmpty())
        return refused(error);
    return result;
}

}  // namespace

OutputResult PrintBands(const PrintSettings& settings, const BandSource& source, int cancelDescriptor)
{
    if (!settings.file.isEmpty())
        return PrintToFile(settings, source);
    return PrintToQueue(settings, source, cancelDescriptor);
}

OutputResult PrintPage(const PrintSettings& settings, const PageRequest& request, const OutputProgress& progress)
{
    return PrintBands(
        settings,
        [&request, &progress](const BandSink& sink) { return ComposePage(request, sink, progress); },
        request.pieces.cancelDescriptor);
}
