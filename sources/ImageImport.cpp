// Pictures from files and from the scanner. Every road ends in
// LoadImageFile; these commands only decide which file it gets.
#include "sources/ImageImport.h"

#include "app/Unit1.h"
#include "page/ImageSlots.h"
#include "orvimg/orvimg.h"
#include "platform/DialogFilter.h"
#include "platform/FileDialogs.h"
#include "platform/FilePaths.h"
#include "platform/StayOnTop.h"

#include <QFile>

QString OpenDialogFilterText(const std::vector<PictureFormat>& formats)
{
    QString filter;
    for (std::size_t index = 0; index < formats.size(); ++index) {
        const PictureFormat& format = formats[index];
        if (index == 0)
            filter += format.Name + QLatin1Char('|') + format.Mask + QLatin1Char('|');
        else
            filter += format.Name + QStringLiteral(" (") + format.Suffix + QStringLiteral(")|") + format.Mask +
                      QLatin1Char('|');
    }
    return filter + QStringLiteral("All Files|*.*");
}

void TForm1::BuildOpenDialogFilter()
{
    // The library is asked once; the dialog keeps only the text.
    Dialogs.OpenDialogFilter = OpenDialogFilterText(ReadPictureFormats());
}

void TForm1::SpeedButton1Click(QObject*)
{
    // A full page takes no more pictures: no dialog for a file that could
    // not be placed.
    if (Page.ImageCount >= SlotCount)
        return;
    platform::NormalStyleWhileBusy normalStyle(this);
    platform::FileDialogRequest request;
    request.folder = Dialogs.OpenDialogFolder;
    request.filter = platform::QtDialogFilter(Dialogs.OpenDialogFilter);
    request.several = true;
    const QStringList chosen = platform::ChooseFiles(this, request);
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    Dialogs.OpenDialogFolder = SplitFileName(chosen.first()).path;
    LoadImageFiles(chosen);
}

void TForm1::SelectTwainsource1Click(QObject*)
{
    platform::NormalStyleWhileBusy normalStyle(this);
    repaint();
    _ChooseDevice(0);
}

void TForm1::Acquireimage1Click(QObject*)
{
    platform::NormalStyleWhileBusy normalStyle(this);
    repaint();
    const QByteArray scratch = Files.ScratchFile.toUtf8();
    _AcquireImage(0, scratch.constData());
    // The library removes the scratch file when nothing was scanned, so a
    // readable file here is the new page.
    QFile scanned(Files.ScratchFile);
    if (!scanned.open(QIODevice::ReadOnly))
        return;
    scanned.close();
    // The next scan or paste writes the scratch file again: the page waits
    // for its turn in the store.
    const QString name = QStringLiteral("the scanned page");
    const QString page = TakeIntoStore(Files.ScratchFile, name);
    if (page.isEmpty())
        return;
    ReadArrivedPicture(page, name, [this, name](const StoredPictureRef& picture) {
        PlaceConvertedPicture(name, {picture, std::nullopt});
    });
}
