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
#include "platform/ColourProfiles.h"
#include "platform/StayOnTop.h"

#include <QPrinter>

PageRequest RequestForPage(const PagePictures& page, const QWidget* previewPanel, QSize outputSize)
{
    PageRequest request;
    request.pictures = PlacedPictures(page.SlotTable);
    request.previewSize = PreviewClientSize(previewPanel);
    request.outputSize = outputSize;
    // Without a picture store the folder stays empty, and ComposePage then uses the system's
    // temporary folder.
    request.workFolder = page.Pictures ? page.Pictures->Folder() : QString();
    return request;
}

OutputProgress JobProgress(platform::JobControl& control)
{
    // The control is captured by reference, so it must outlive the returned function.
    return [&control](int done, int total) {
        control.Progress(done, total);
        return !control.Cancelled();
    };
}

platform::JobResult TellPrintFailure(const OutputResult& result)
{
    // The result is captured by value because the function may run after the caller's result is
    // gone.
    return platform::JobResult([result] {
        if (result.outcome == OutputOutcome::Failed)
            platform::ShowMessage(result.error, QStringLiteral("Zolleta"), platform::MessageIcon::Error,
                                  platform::MessageButtons::Ok);
    });
}

namespace {

void ShowPrintDialog(TForm1& window, const std::function<void(const PrintSettings&)>& print)
{
    platform::NormalStyleWhileBusy normalStyle(&window);
    QPrinter* printer = platform::CurrentPrinter().Device();
    const bool chosen = platform::ChoosePrintOptions(&window, printer);
    // The dialog may have switched printers, chosen another paper or
    // resolution, or shown printers the list lacked: the page follows.
    window.FitPageToPrinter();
    window.UpdateStatus();
    if (!chosen)
        return;
    const PrintSettings settings = PrintSettingsOf(*printer, platform::CurrentPrinter());
    if (settings.queue.isEmpty()) {
        print(settings);
        return;
    }
    // A paused queue takes the page and holds it, which the user may not
    // expect: it is asked once, now; one round trip to the server, in a
    // job of its own.
    platform::Job reading;
    reading.verb = QStringLiteral("Asking the printer");
    reading.work = [settings, print](platform::JobControl&) {
        const platform::PrinterState state = platform::ReadPrinterState(settings.queue);
        return platform::JobResult([settings, print, state] {
            const QString question = QuestionBeforePrinting(settings.queue, state);
            if (!question.isEmpty() &&
                platform::ShowMessage(question, QStringLiteral("Zolleta"), platform::MessageIcon::Warning,
                                      platform::MessageButtons::YesNo) != platform::MessageAnswer::Yes)
                return;
            print(settings);
        });
    };
    window.Jobs().Add(std::move(reading));
}

}  // namespace

void ChoosePrintSettings(TForm1& window, std::function<void(const PrintSettings&)> print)
{
    // The dialog's colour page shows what colord has for each printer; it
    // is asked first, beside the window and beside pictures still being
    // read, and the dialog comes once everything asked before it is done.
    QStringList queues = platform::CurrentPrinter().Printers();
    queues.removeAll(platform::PdfPrinterEntry());
    platform::Job asking;
    asking.verb = QStringLiteral("Asking the colour manager");
    asking.sideBySide = true;
    asking.work = [queues](platform::JobControl& control) {
        platform::AskColordAbout(queues, [&control] { return control.Cancelled(); });
        return platform::JobResult();
    };
    window.Jobs().Add(std::move(asking));
    window.Jobs().AddStep([&window, print = std::move(print)] { ShowPrintDialog(window, print); });
}
