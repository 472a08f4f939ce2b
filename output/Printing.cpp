#include "app/Unit1.h"

#include "output/PagePrinter.h"
#include "output/PageJob.h"
#include "platform/JobQueue.h"
#include "platform/MessageBox.h"
#include "platform/PrintDialogs.h"
#include "platform/Printer.h"
#include "platform/StayOnTop.h"

#include <QFileInfo>
#include <QFrame>
#include <QPrinter>
#include <memory>

namespace {

// Asks whether to print in the printer's own colour, the profile chosen
// for it being of no use: true to print.
bool PrintWithoutUnusableProfile(const PrintSettings& settings)
{
    const QString text =
        QStringLiteral("The colour profile \"%1\" chosen for %2 cannot colour prints: %3.\n\nPrint in the "
                       "printer's own colour? (Printer setup chooses another profile.)")
            .arg(QFileInfo(settings.colour.unusableProfile).fileName(), settings.queue,
                 platform::ProfileFaultText(settings.colour.unusableBecause));
    return platform::ShowMessage(text, QStringLiteral("Zolleta"), platform::MessageIcon::Warning,
                                 platform::MessageButtons::OkCancel) == platform::MessageAnswer::Ok;
}

}  // namespace

void TForm1::SpeedButton2Click(QObject*)
{
    // Asked while pictures still arrive, the colour manager is asked beside
    // them; the dialog waits for them (ChoosePrintSettings).
    ChoosePrintSettings(*this, [this](const PrintSettings& settings) {
        if (!settings.colour.unusableProfile.isEmpty() && !PrintWithoutUnusableProfile(settings))
            return;
        PageRequest request = RequestForPage(Page, Panel1, settings.printable.size());
        request.pieces.sharpening = int(settings.sharpening);
        request.pieces.dpi = settings.dpi;
        request.pieces.colour = settings.colour;
        request.placement = settings.placement;
        request.cutMarks = settings.cutMarks;
        // Frames print at their sizes on paper, not stretched over the
        // preview cut to whole pixels.
        request.paperScale = PaperAtDpi(settings.dpi, settings.dpi);
        platform::Job job;
        job.verb = QStringLiteral("Printing the page");
        job.work = [settings, request](platform::JobControl& control) mutable {
            request.pieces.cancelDescriptor = control.CancelDescriptor();
            const OutputResult result = PrintPage(settings, request, JobProgress(control));
            return TellPrintFailure(result);
        };
        Jobs().Add(std::move(job));
    });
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
