#include "output/PageJob.h"

#include "output/PrinterStatus.h"
#include "app/Unit1.h"
#include "store/PictureStore.h"
#include "page/SlotTable.h"
#include "platform/JobQueue.h"
#include "platform/MessageBox.h"
#include "platform/PrintDialogs.h"
#include "platform/Printer.h"
#include "platform/PrinterState.h"

#include <QPrinter>

PageRequest RequestForPage(const PagePictures& page, const QWidget* previewPanel, QSize outputSize)
{
    PageRequest request;
    request.pictures = PlacedPictures(page.SlotTable);
    request.previewSize = PreviewClientSize(previewPanel);
    request.outputSize = outputSize;
    request.workFolder = page.Pictures ? page.Pictures->Folder() : QString();
    return request;
}

OutputProgress JobProgress(platform::JobControl& control)
{
    return [&control](int done, int total) {
        control.Progress(done, total);
        return !control.Cancelled();
    };
}

platform::JobResult TellPrintFailure(const OutputResult& result)
{
    return platform::JobResult([result] {
        if (result.outcome == OutputOutcome::Failed)
            platform::ShowMessage(result.error, QStringLiteral("Zolleta"), platform::MessageIcon::Error,
                                  platform::MessageButtons::Ok);
    });
}

std::optional<PrintSettings> ChoosePrintSettings(TForm1& window)
{
    QPrinter* printer = platform::CurrentPrinter().Device();
    const bool chosen = platform::ChoosePrintOptions(&window, printer);
    // The dialog may have switched printers, chosen another paper or
    // resolution, or shown printers the list lacked: the page follows.
    window.FitPageToPrinter();
    window.UpdateStatus();
    if (!chosen)
        return std::nullopt;
    PrintSettings settings = PrintSettingsOf(*printer, platform::CurrentPrinter());
    if (settings.queue.isEmpty())
        return settings;
    // A paused queue takes the page and holds it, which the user may not
    // expect: it is asked once, now; one round trip to the server.
    const QString question = QuestionBeforePrinting(settings.queue, platform::ReadPrinterState(settings.queue));
    if (!question.isEmpty() &&
        platform::ShowMessage(question, QStringLiteral("Zolleta"), platform::MessageIcon::Warning,
                              platform::MessageButtons::YesNo) != platform::MessageAnswer::Yes)
        return std::nullopt;
    return settings;
}
