#include "app/Unit1.h"

#include "output/PagePrinter.h"
#include "output/PageRenderer.h"
#include "platform/JobQueue.h"
#include "platform/MessageBox.h"
#include "platform/PrintDialogs.h"
#include "platform/Printer.h"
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
    // The printer belongs to the printing thread until the page is out, so
    // there is no Cancel: the printing system's own queue cancels a job.
    platform::Job job;
    job.verb = QStringLiteral("Printing the page");
    job.cancellable = false;
    job.work = [this, printer, pictures = PlacedPictures(Page.SlotTable),
                preview = PreviewClientSize(Panel1)](platform::JobControl&) mutable {
        const QString error = PrintPage(*printer, std::move(pictures), preview);
        return platform::JobResult([this, error] {
            if (!error.isEmpty())
                platform::ShowMessage(error, QStringLiteral("Zolleta"), platform::MessageIcon::Error,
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
