#include "app/Unit1.h"

#include "output/PageBitmapFile.h"
#include "output/PageRenderer.h"
#include "output/Unit2.h"
#include "output/WholeFileCopy.h"
#include "platform/DialogFilter.h"
#include "platform/FileDialogs.h"
#include "platform/LongWork.h"
#include "platform/MessageBox.h"
#include "platform/StayOnTop.h"

#include <QFileInfo>
#include <QFrame>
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
    const QSize preview = PreviewClientSize(form.Panel1);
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
    auto page =
        std::make_shared<PageRenderer>(PlacedPictures(Page.SlotTable), PreviewClientSize(Panel1), QSize(OW, OH));
    platform::LongWorkProgress progress;
    progress.total = OH;
    platform::LongWorkOptions options;
    options.text = QStringLiteral("Rendering the page...");
    options.endsOnCancel = true;
    options.progress = &progress;
    // A page this large takes a while: show the progress from the start, so
    // that Cancel is at hand.
    if (qint64(OW) * OH >= LargePagePixels)
        options.quietMs = 0;

    auto result = std::make_shared<BitmapResult>();
    const bool finished = platform::RunLongWork(
        this, options, [page, result, &progress, file = Files.ExchangeFile, PaperColour] {
            *result = WritePageBitmap(file, *page, PaperColour, [&progress](int rowsDone, int) {
                progress.done.store(rowsDone);
                return !progress.cancelled.load();
            });
        });
    if (!finished)
        return false;
    if (result->outcome == BitmapOutcome::Failed)
        ShowError(
            QStringLiteral("The page could not be rendered into \"%1\".\n%2").arg(Files.ExchangeFile, result->error));
    return result->outcome == BitmapOutcome::Written;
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
    {
        platform::NormalStyleWhileBusy normalStyle(this);
        const std::optional<PageBitmapOptions> options =
            AskPageBitmapOptions(*this, QStringLiteral("Send Print page to Brushwick as image"));
        if (!options || !RenderPageBitmap(options->size.width(), options->size.height(), options->paper))
            return;
    }
    SendExchangeFileToHost();
}
