#include "app/Unit1.h"

#include "output/PageBitmapFile.h"
#include "output/PageRenderer.h"
#include "output/Unit2.h"
#include "output/WholeFileCopy.h"
#include "platform/DialogFilter.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"
#include "platform/StayOnTop.h"

#include <QFileInfo>
#include <QProgressDialog>
#include <memory>
#include <optional>

namespace {

// Pages from this many pixels on take long enough to show their progress.
constexpr qint64 LargePagePixels = 16'000'000;

struct PageBitmapOptions {
    QSize size;
    QColor paper;
};

// Asks for the paper colour and the size of the page bitmap; nothing after
// Cancel or the close box.
std::optional<PageBitmapOptions> AskPageBitmapOptions(TForm1& form, const QString& caption)
{
    if (!form.Form2)
        return std::nullopt;
    const QSize preview = PreviewClientSize(form);
    TForm2& dialog = *form.Form2;
    dialog.move(form.x() + 20, form.y() + 50);
    dialog.OutputHeight = 4 * preview.height();
    dialog.OutputWidth = 4 * preview.width();
    dialog.setWindowTitle(caption);
    dialog.exec();
    if (dialog.OkPressed != 1)
        return std::nullopt;
    return PageBitmapOptions{QSize(dialog.OutputWidth, dialog.OutputHeight), dialog.PaperColour()};
}

void ShowError(const QString& text)
{
    platform::ShowMessage(text, QStringLiteral("Zolleta"), platform::MessageIcon::Error,
                          platform::MessageButtons::Ok);
}

}  // namespace

bool TForm1::RenderPageBitmap(int OW, int OH, const QColor& PaperColour)
{
    PageRenderer page(PlacedPictures(*this), PreviewClientSize(*this), QSize(OW, OH));

    std::unique_ptr<QProgressDialog> progressDialog;
    RenderProgress progress;
    if (qint64(OW) * OH >= LargePagePixels) {
        progressDialog = std::make_unique<QProgressDialog>(QStringLiteral("Rendering the page..."),
                                                           QStringLiteral("Cancel"), 0, OH, this);
        progressDialog->setWindowTitle(QStringLiteral("Zolleta"));
        progressDialog->setWindowModality(Qt::WindowModal);
        // A page this large takes a while: show the progress from the first
        // band on, so that Cancel is at hand.
        progressDialog->setMinimumDuration(0);
        progress = [&progressDialog](int rowsDone, int) {
            progressDialog->setValue(rowsDone);
            return !progressDialog->wasCanceled();
        };
    }

    const BitmapResult result = WritePageBitmap(ExchangeFile, page, PaperColour, progress);
    if (result.outcome == BitmapOutcome::Failed)
        ShowError(QStringLiteral("The page could not be rendered into \"%1\".\n%2").arg(ExchangeFile, result.error));
    return result.outcome == BitmapOutcome::Written;
}

void TForm1::SavecurrentpageasBitmap1Click(QObject*)
{
    platform::NormalStyleWhileBusy normalStyle(this);
    const std::optional<PageBitmapOptions> options =
        AskPageBitmapOptions(*this, QStringLiteral("Save Print page as Bitmap"));
    if (!options || !RenderPageBitmap(options->size.width(), options->size.height(), options->paper))
        return;

    platform::FileDialogRequest request;
    request.save = true;
    request.folder = SaveDialogFolder;
    request.filter = platform::QtDialogFilter(QStringLiteral("Windows Bitmap|*.bmp"));
    request.defaultSuffix = QStringLiteral("bmp");
    const std::optional<QString> chosen = platform::ChooseFile(this, request);
    if (!chosen)
        return;
    SaveDialogFolder = QFileInfo(*chosen).absolutePath();
    const QString error = CopyWholeFile(ExchangeFile, *chosen);
    if (!error.isEmpty())
        ShowError(QStringLiteral("The page could not be saved as \"%1\".\n%2").arg(*chosen, error));
}

void TForm1::SpeedButton12Click(QObject*)
{
    {
        platform::NormalStyleWhileBusy normalStyle(this);
        const std::optional<PageBitmapOptions> options =
            AskPageBitmapOptions(*this, QStringLiteral("Send Print page to Brushwick as image"));
        if (!options || !RenderPageBitmap(options->size.width(), options->size.height(), options->paper))
            return;
    }
    SendExchangeFileToHost();
}
