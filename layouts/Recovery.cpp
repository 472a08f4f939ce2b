// The page kept for after a crash: looked at every second and kept when it
// has changed, offered back at the next start after a run that did not close.
#include "app/Unit1.h"
#include "page/PageLayout.h"
#include "layouts/PageRecovery.h"
#include "store/PictureStore.h"
#include "page/StatusNotice.h"
#include "platform/JobQueue.h"
#include "platform/MessageBox.h"

#include <QTimer>

void TForm1::StartPageRecovery()
{
    Recovery = std::make_unique<PageRecovery>();
    // Said once: without it a crash would lose the page unannounced.
    if (Recovery->CannotWrite())
        ShowStatusNotice(*this, RecoveryFolderNotWritableText(Recovery->Folder()));
    // Another running copy keeps its page there; this one keeps none.
    if (!Recovery->IsKeeping())
        return;
    // Nothing that arrives while the question is open is placed before the
    // answer: a Yes replaces the page.
    Jobs().Hold(true);
    OfferRecoveredPage();
    Jobs().Hold(false);
    // Looking costs a walk over 64 slots; the commands need not say when
    // they change the page.
    auto* timer = new QTimer(this);
    timer->setInterval(RecoveryIntervalMs);
    connect(timer, &QTimer::timeout, this, [this] { KeepPageForRecovery(); });
    timer->start();
}

void TForm1::OfferRecoveredPage()
{
    const std::optional<RecoveredPage> left = Recovery->LeftPage();
    if (!left || left->pictures.empty() ||
        platform::ShowMessage(RecoveryQuestion(left->pictures.size()), QStringLiteral("Zolleta"),
                              platform::MessageIcon::Warning,
                              platform::MessageButtons::YesNo) != platform::MessageAnswer::Yes) {
        Recovery->Discard();
        return;
    }
    // The left page stays until this run's first page replaces it, so that
    // a crash meanwhile offers it again.
    ClearPageFor(*this, left->settings);
    std::size_t missing = 0;
    for (const RecoveredPicture& picture : left->pictures) {
        StoredPictureRef kept =
            Page.Pictures->KeepCopyOf(picture.file, picture.size, picture.screenFile, picture.origin, picture.turns);
        if (kept)
            PutPictureAt(*this, picture.slot, picture.paper, std::move(kept), picture.view);
        else
            ++missing;
    }
    MakeCurrent(-1);
    // A picture the store had no room for is still only in the recovery
    // folder: keeping this page would throw it away.
    if (missing > 0) {
        Recovery->HoldLeftPage();
        platform::ShowMessage(RecoveryIncompleteText(missing, left->pictures.size()), QStringLiteral("Zolleta"),
                              platform::MessageIcon::Warning, platform::MessageButtons::Ok);
    }
}

void TForm1::KeepPageForRecovery()
{
    if (!Recovery || closed_)
        return;
    if (!Recovery->Keep({CurrentPageSettings(*this), PicturesOnPage(Page.SlotTable)}) && Recovery->BeganFailing())
        ShowStatusNotice(*this, Recovery->CannotWrite() ? RecoveryFolderNotWritableText(Recovery->Folder())
                                                        : RecoveryNotKeptText());
}
