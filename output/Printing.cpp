#include "app/Unit1.h"

#include "app/PrinterStatus.h"
#include "output/PagePrinter.h"
#include "output/PageJob.h"
#include "platform/JobQueue.h"
#include "platform/MessageBox.h"
#include "platform/PrintDialogs.h"
#include "platform/Printer.h"
#include "platform/PrinterState.h"
#include "platform/StayOnTop.h"

#include <QFrame>
#include <QPrinter>
#include <memory>

void TForm1::SpeedButton2Click(QObject*)
{
    if (WaitForJobs(&TForm1::SpeedButton2Click))
        return;
    platform::NormalStyleWhileBusy normalStyle(this);
    QPrinter* printer = platform::CurrentPrinter().Device();
    const bool chosen = platform::ChoosePrintOptions(this, printer);
    // The dialog may have switched printers, or shown some the list lacked.
    SyncPrinterName();
    UpdateStatus();
    if (!chosen)
        return;
    // What the page needs of the printer is taken now: the window may change
    // the printer while the page is made.
    const PrintSettings settings = PrintSettingsOf(*printer, platform::CurrentPrinter());
    if (!settings.queue.isEmpty()) {
        // A paused queue takes the page and holds it, which the user may
        // not expect: it is asked once, now; one round trip to the server.
        const QString question = QuestionBeforePrinting(settings.queue, platform::ReadPrinterState(settings.queue));
        if (!question.isEmpty() && platform::ShowMessage(question, QStringLiteral("Zolleta"), platform::MessageIcon::Warning,
                                                         platform::MessageButtons::YesNo) != platform::MessageAnswer::Yes)
            return;
    }
    PageRequest request = RequestForPage(Page, Panel1, settings.printable.size());
    request.pieces.sharpening = int(settings.sharpening);
    request.pieces.dpi = settings.dpi;
    request.placement = settings.placement;
    platform::Job job;
    job.verb = QStringLiteral("Printing the page");
    job.work = [settings, request](platform::JobControl& control) mutable {
        request.pieces.cancelDescriptor = control.CancelDescriptor();
        const OutputResult result = PrintPage(settings, request, JobProgress(control));
        return platform::JobResult([result] {
            if (result.outcome == OutputOutcome::Failed)
                platform::ShowMessage(result.error, QStringLiteral("Zolleta"), platform::MessageIcon::Error,
                                      platform::MessageButtons::Ok);
        });
    };
    Jobs().Add(std::move(job));
}

void TForm1::SpeedButton3Click(QObject*)
{
    if (WaitForJobs(&TForm1::SpeedButton3Click))
        return;
    platform::NormalStyleWhileBusy normalStyle(this);
    Page.CurrentImage = -1;
    // OK or Cancel: the page is fitted to the printer as it is now.
    platform::ChoosePrinterSetup(this, platform::CurrentPrinter().Device());
    FitPageToPrinter();
    UpdateStatus();
}
