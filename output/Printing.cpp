#include "app/Unit1.h"

#include "output/PagePrinter.h"
#include "platform/MessageBox.h"
#include "platform/PrintDialogs.h"
#include "platform/Printer.h"
#include "platform/StayOnTop.h"

#include <QPrinter>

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
    const QString error = PrintPage(*printer, PlacedPictures(*this), PreviewClientSize(*this));
    if (!error.isEmpty())
        platform::ShowMessage(error, QStringLiteral("Zolleta"), platform::MessageIcon::Error,
                              platform::MessageButtons::Ok);
}

void TForm1::SpeedButton3Click(QObject*)
{
    platform::NormalStyleWhileBusy normalStyle(this);
    CurrentImage = -1;
    // OK or Cancel: the page is fitted to the printer as it is now.
    platform::ChoosePrinterSetup(this, platform::CurrentPrinter().Device());
    FitPageToPrinter();
    UpdateStatus();
}
