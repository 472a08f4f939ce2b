#include "app/Unit1.h"

#include "output/PagePrinter.h"
#include "output/PageRenderer.h"
#include "platform/LongWork.h"
#include "platform/MessageBox.h"
#include "platform/PrintDialogs.h"
#include "platform/Printer.h"
#include "platform/StayOnTop.h"

#include <QFrame>
#include <QPrinter>
#include <memory>

void TForm1::SpeedButton2Click(QObject*)
{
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
    auto error = std::make_shared<QString>();
    platform::LongWorkOptions options;
    options.text = QStringLiteral("Printing the page ...");
    options.cancellable = false;
    (void)platform::RunLongWork(this, options,
                                [error, printer, pictures = PlacedPictures(Page.SlotTable),
                                 preview = PreviewClientSize(Panel1)]() mutable {
                                    *error = PrintPage(*printer, std::move(pictures), preview);
                                });
    if (!error->isEmpty())
        platform::ShowMessage(*error, QStringLiteral("Zolleta"), platform::MessageIcon::Error,
                              platform::MessageButtons::Ok);
}

void TForm1::SpeedButton3Click(QObject*)
{
    platform::NormalStyleWhileBusy normalStyle(this);
    Page.CurrentImage = -1;
    // OK or Cancel: the page is fitted to the printer as it is now.
    platform::ChoosePrinterSetup(this, platform::CurrentPrinter().Device());
    FitPageToPrinter();
    UpdateStatus();
}
