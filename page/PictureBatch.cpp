// Pictures given together: several files chosen at once, named on the
// command line or handed over by a second start. Stacked at one place only
// the top one would show, so they are laid out across the page as they
// arrive, and whatever could not be placed is told in one message at the end
// instead of a status line that each refusal overwrites.
#include "app/Unit1.h"
#include "page/BatchLayout.h"
#include "page/ImageSlots.h"
#include "page/PictureRefusal.h"
#include "platform/JobQueue.h"
#include "platform/MessageBox.h"
#include "store/HostSentPictures.h"

#include <QFileInfo>
#include <QFrame>

namespace {

struct PictureBatch {
    BatchGrid grid;
    int size = 0;
    int placed = 0;  // cells taken so far, in reading order
    QStringList refusals;
};

}  // namespace

void TForm1::LoadImageFiles(const QStringList& paths)
{
    if (paths.size() == 1)
        LoadImageFile(paths.front());
    if (paths.size() <= 1)
        return;
    auto batch = std::make_shared<PictureBatch>();
    batch->size = int(paths.size());
    batch->grid = BatchGridFor(batch->size, Panel1->size());
    int number = 0;
    for (const QString& path : paths) {
        const auto place = [this, batch, path](const ConvertedPicture& converted) {
            // A refused picture leaves no gap: the next one takes its cell.
            const QSize size = converted.picture ? converted.picture->Size() : QSize();
            const QRect frame = FrameInCell(BatchCell(batch->grid, Panel1->size(), batch->placed), size);
            const std::optional<PictureRefusal> refusal = PlaceConvertedPicture(path, converted, frame);
            if (refusal)
                batch->refusals << PictureRefusalText(QFileInfo(path).fileName(), *refusal);
            else if (converted.picture)
                ++batch->placed;
        };
        // The cell it takes when every picture before it is placed.
        const QRect cell = BatchCell(batch->grid, Panel1->size(), number++);
        ReadPicture(
            path, OriginOfPictureFile(path, Files.ScratchFile, Files.ExchangeFile), place, {},
            [path] { RemoveHostSentPicture(path); }, [cell](QSize size) { return FrameInCell(cell, size).size(); });
    }
    // After the batch's last picture, in its turn; Cancel all drops it with
    // the pictures, which the user then no longer waits for.
    Jobs().AddStep([this, batch] {
        if (!batch->refusals.isEmpty())
            platform::ShowMessage(RefusedPicturesText(batch->refusals, batch->size), QStringLiteral("Zolleta"),
                                  platform::MessageIcon::Warning, platform::MessageButtons::Ok);
    });
}
