#include "app/Unit1.h"

#include "host/ExchangeRequest.h"
#include "orvimg/orvimg.h"
#include "output/PageBitmapFile.h"
#include "output/PageJob.h"
#include "output/PagePictures.h"
#include "output/Unit2.h"
#include "output/WholeFileCopy.h"
#include "page/PageGeometry.h"
#include "platform/DialogFilter.h"
#include "platform/FileDialogs.h"
#include "platform/JobQueue.h"
#include "platform/MessageBox.h"
#include "platform/Printer.h"
#include "platform/StayOnTop.h"

#include <QFileInfo>
#include <QFrame>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace {

struct PageBitmapOptions {
    QSize size;
    QColor paper;
};

// Asks for the paper colour and the size of the page bitmap; nothing after
// Cancel or the close box.
std::optional<PageBitmapOptions> AskPageBitmapOptions(TForm1& form, const QString& caption)
{
    const QSize preview = PreviewClientSize(form.Panel1);
    TForm2& dialog = *form.Form2;
    dialog.move(form.x() + 20, form.y() + 50);
    // The dialog's fields carry the proposal in and the answer out, so they are set before exec
    // and read after it. A preview of 500 x 700 is offered as 2000 x 2800.
    dialog.OutputHeight = 4 * preview.height();
    dialog.OutputWidth = 4 * preview.width();
    dialog.setWindowTitle(caption);
    dialog.exec();
    if (dialog.OkPressed != 1)
        return std::nullopt;
    return PageBitmapOptions{QSize(dialog.OutputWidth, dialog.OutputHeight), dialog.PaperColour()};
}

// The page bitmap's pixels per inch of the paper the preview stands for,
// across the page, for what is measured in millimetres on it (the cut
// marks); 300 while the page is empty of paper.
int PageBitmapDpi(int bitmapWidth, int previewWidth, QSizeF inchesPerPreviewPixel)
{
    const double inches = previewWidth * inchesPerPreviewPixel.width();
    return inches > 0.0 ? std::max(1, int(std::lround(bitmapWidth / inches))) : 300;
}

void ShowError(const QString& text)
{
    platform::ShowMessage(text, QStringLiteral("Zolleta"), platform::MessageIcon::Error,
                          platform::MessageButtons::Ok);
}

}  // namespace

void TForm1::RenderPageBitmap(int OW, int OH, const QColor& PaperColour, std::function<void()> then)
{
    PageRequest request = RequestForPage(Page, Panel1, QSize(OW, OH));
    request.paper = PaperColour;
    // The page as the preview shows it, stretched over the bitmap, from the
    // frames' exact places on paper.
    request.paperScale = PreviewStretchedOver(request.previewSize, Geometry.PreviewScale, QSize(OW, OH));
    // The page bitmap is for further work, where sharpening is the user's
    // to choose.
    request.pieces.sharpening = ORVIMG_SHARPEN_OFF;
    const platform::Printer& printer = platform::CurrentPrinter();
    request.cutMarks = printer.CutMarks();
    request.pieces.dpi = PageBitmapDpi(OW, request.previewSize.width(),
                                       InchesPerPreviewPixel(printer.PageSizePixels(), Geometry.PrinterDpiX,
                                                             Geometry.PrinterDpiY, request.previewSize));
    // A fetch still waiting on the host must not land over the page.
    host::EndHostRequests(Files.ExchangeFolder);
    platform::Job job;
    job.verb = QStringLiteral("Rendering the page");
    job.work = [this, request, file = Files.ExchangeFile, then](platform::JobControl& control) mutable {
        request.pieces.cancelDescriptor = control.CancelDescriptor();
        const OutputResult result = WritePageBitmap(file, request, JobProgress(control));
        return platform::JobResult([this, result, then] {
            if (result.outcome == OutputOutcome::Failed)
                ShowError(QStringLiteral("The page could not be rendered into \"%1\".\n%2")
                              .arg(Files.ExchangeFile, result.error));
            if (result.outcome == OutputOutcome::Written && then)
                then();
        });
    };
    Jobs().Add(std::move(job));
}

void TForm1::SavecurrentpageasBitmap1Click(QObject*)
{
    if (WaitForJobs(&TForm1::SavecurrentpageasBitmap1Click))
        return;
    std::optional<PageBitmapOptions> options;
    {
        // The block ends normalStyle together with the dialog, before the rendering job is added.
        platform::NormalStyleWhileBusy normalStyle(this);
        options = AskPageBitmapOptions(*this, QStringLiteral("Save Print page as Bitmap"));
    }
    if (!options)
        return;
    RenderPageBitmap(options->size.width(), options->size.height(), options->paper, [this] { SaveRenderedPage(); });
}

void TForm1::SaveRenderedPage()
{
    platform::NormalStyleWhileBusy normalStyle(this);
    platform::FileDialogRequest request;
    request.purpose = platform::DialogPurpose::WrittenFiles;
    request.save = true;
    request.folder = Dialogs.SaveDialogFolder;
    request.filter = platform::QtDialogFilter(QStringLiteral("Windows Bitmap|*.bmp"));
    request.defaultSuffix = QStringLiteral("bmp");
    const std::optional<QString> chosen = platform::ChooseFile(this, request);
    if (!chosen)
        return;
    Dialogs.SaveDialogFolder = QFileInfo(*chosen).absolutePath();
    const QString error = CopyWholeFile(Files.ExchangeFile, *chosen);
    if (!error.isEmpty())
        ShowError(QStringLiteral("The page could not be saved as \"%1\".\n%2").arg(*chosen, error));
}

void TForm1::SpeedButton12Click(QObject*)
{
    if (WaitForJobs(&TForm1::SpeedButton12Click))
        return;
    std::optional<PageBitmapOptions> options;
    {
        // As for saving, the style change lasts only as long as the dialog.
        platform::NormalStyleWhileBusy normalStyle(this);
        options = AskPageBitmapOptions(*this, QStringLiteral("Send Print page to Brushwick as image"));
    }
    if (!options)
        return;
    RenderPageBitmap(options->size.width(), options->size.height(), options->paper,
                     [this] { SendExchangeFileToHost(); });
}
