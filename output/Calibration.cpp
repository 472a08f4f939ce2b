// The calibration commands: printing the calibration page on the chosen
// printer and paper, and typing what it measured.
#include "app/Unit1.h"

#include "output/CalibrationDialog.h"
#include "output/CalibrationPage.h"
#include "output/PageJob.h"
#include "output/PagePrinter.h"
#include "output/PrinterCalibration.h"
#include "platform/JobQueue.h"
#include "platform/Printer.h"
#include "platform/StayOnTop.h"

#include <QDate>
#include <QPrinter>

// The settings, layout and text lines are all worked out before the job is queued and copied into
// it, so the queued work reads neither the form nor the current printer.
void TForm1::PrintCalibrationPage1Click(QObject*)
{
    ChoosePrintSettings(*this, [this](const PrintSettings& chosen) {
        // The page is drawn straight at the printer's pixels, with none of
        // the calibration a print of pictures gets: it measures the printer
        // as it prints.
        PrintSettings settings = chosen;
        settings.title = QStringLiteral("Zolleta calibration page");
        const CalibrationLayout layout = LayOutCalibrationPage(settings.printable.size(), settings.dpi);
        // The margins come in printer pixels and are turned into millimetres: 100 pixels at 600
        // dpi give 100 * 25.4 / 600 = 4.23 mm.
        const CalibrationPageText text{CalibratedPrinterName(*platform::CurrentPrinter().Device()),
                                       settings.mediaKeyword, QDate::currentDate(),
                                       settings.printable.left() * MillimetresPerInch / settings.dpi,
                                       settings.printable.top() * MillimetresPerInch / settings.dpi};
        const QStringList lines = CalibrationPageLines(text, settings.dpi);
        platform::Job job;
        job.verb = QStringLiteral("Printing the calibration page");
        job.work = [settings, layout, lines](platform::JobControl& control) {
            const OutputProgress progress = JobProgress(control);
            // Cancel can take effect in two places: the progress callback stops the drawing
            // between bands, and the descriptor is handed to PrintBands itself.
            const OutputResult result = PrintBands(
                settings,
                [&](const BandSink& sink) { return MakeCalibrationPage(layout, lines, sink, progress); },
                control.CancelDescriptor());
            return TellPrintFailure(result);
        };
        Jobs().Add(std::move(job));
    });
}

// The printer and paper names are read once, before the dialog opens, and the same pair serves for
// looking up the old calibration, labelling the dialog and storing the result.
void TForm1::CalibratePrinter1Click(QObject*)
{
    platform::NormalStyleWhileBusy normalStyle(this);
    platform::Printer& printer = platform::CurrentPrinter();
    const QString printerName = CalibratedPrinterName(*printer.Device());
    const QString paper = CalibratedPaperName(printer);
    const QRectF printable = printer.PaperSheet().page;
    CalibrationDialog dialog(printerName, paper, printable.topLeft(), Calibrations().Of(printerName, paper), this);
    switch (dialog.exec()) {
    case CalibrationDialog::Calibrated:
        // Without a calibration from the figures, the stored one stays as it was.
        if (const std::optional<PrinterCalibration> calibration = CalibrationFrom(dialog.Measurement()))
            Calibrations().Set(printerName, paper, *calibration);
        break;
    case CalibrationDialog::ResetToIdentity:
        // Reset ignores whatever was typed and sets a default-constructed calibration for this
        // printer and paper.
        Calibrations().Set(printerName, paper, PrinterCalibration());
        break;
    // Cancel changes nothing that is stored.
    default:
        break;
    }
}
