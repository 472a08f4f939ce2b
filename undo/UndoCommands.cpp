#include "undo/UndoCommands.h"

#include "app/Unit1.h"
#include "controls/graphp.h"
#include "page/ImageSlots.h"
#include "page/PageLayout.h"
#include "store/PictureStore.h"
#include "page/SlotWidgets.h"

#include <QAction>
#include <QFrame>
#include <QStorageInfo>

#include <array>

namespace {

// The slot whose frame widget this is, or -1 (the grid, the editor, a frame
// freed but not yet deleted).
int SlotOfFrame(const TForm1& form, const QObject* child)
{
    const QVariant tag = child->property("Tag");
    bool isNumber = false;
    const int index = tag.toInt(&isNumber);
    if (!tag.isValid() || !isNumber || index < 0 || index >= SlotCount)
        return -1;
    const ImageSlot& slot = form.PageState().SlotTable[index];
    return slot.InUse && slot.Frame == child ? index : -1;
}

// Bounds the disk that the pictures kept only for undo take, after a new
// step: the store's folder shares its disk with everything else the user has.
void KeepHistoryWithinBudget(PageHistory& history, const TForm1& form, const PageSnapshot& page)
{
    const PictureStore* store = form.PageState().Pictures.get();
    if (!store || !store->IsReady())
        return;
    history.KeepWithinBudget(page.pictures, UndoPictureBudget(QStorageInfo(store->Folder()).bytesAvailable()));
}

}  // namespace

// Moves from one state to another, keeping the page it leaves as a step.
void TForm1::TravelInHistory(std::optional<PageSnapshot> (PageHistory::*direction)(PageSnapshot))
{
    // A step in the middle of a gesture or of another command would be
    // undone under its feet.
    PageUndo* undo = History.get();
    if (!undo || undo->openChanges > 0 || undo->gestureBefore || Gesture.DragMode != DragNone)
        return;
    const std::optional<PageSnapshot> page = (undo->history.*direction)(CapturePage(*this));
    if (page) {
        // The settings go first: they give the page its unit and the
        // paper's size, which the frames are then shown at.
        if (page->bringsSettingsBack)
            ShowPageSettings(*this, page->settings);
        RestorePage(*page);
    }
    UpdateUndoItems();
}

PageSnapshot CapturePage(const TForm1& form)
{
    PageSnapshot page;
    page.current = form.PageState().CurrentImage;
    if (!form.Panel1)
        return page;
    page.settings = CurrentPageSettings(form);
    // The page's children are in stacking order, bottom first.
    for (const QObject* child : form.Panel1->children()) {
        const int index = SlotOfFrame(form, child);
        if (index < 0)
            continue;
        const ImageSlot& slot = form.PageState().SlotTable[index];
        page.pictures.push_back(
            {index, slot.Paper, slot.WidthToHeight, slot.HeightToWidth, slot.Stored, slot.View});
    }
    return page;
}

void TForm1::RestorePage(const PageSnapshot& page)
{
    std::array<const PlacedPicture*, SlotCount> wanted{};
    for (const PlacedPicture& placed : page.pictures)
        if (placed.slot >= 0 && placed.slot < SlotCount)
            wanted[placed.slot] = &placed;
    for (int index = 0; index < SlotCount; ++index) {
        const ImageSlot& slot = Page.SlotTable[index];
        if (slot.InUse && (!wanted[index] || slot.Stored != wanted[index]->picture || !slot.Frame))
            FreeSlot(index);
    }
    for (const PlacedPicture* placed : wanted) {
        if (!placed)
            continue;
        ImageSlot& slot = Page.SlotTable[placed->slot];
        if (slot.InUse) {
            SetSlotPaper(slot, placed->paper, Geometry.PreviewScale);
            slot.WidthToHeight = placed->widthToHeight;
            slot.HeightToWidth = placed->heightToWidth;
            ShowSlotView(slot, placed->view);
        } else {
            PutPictureOnPaper(placed->slot, placed->picture, placed->paper, placed->widthToHeight,
                             placed->heightToWidth, placed->view);
        }
    }
    // Raising each frame in turn, bottom first, leaves them stacked in order.
    for (const PlacedPicture& placed : page.pictures)
        if (placed.slot >= 0 && placed.slot < SlotCount && Page.SlotTable[placed.slot].Frame)
            Page.SlotTable[placed.slot].Frame->raise();
    if (GraphPaper1)
        GraphPaper1->lower();
    // The exact-coordinates editor stays usable over the pictures.
    if (Panel3 && Panel3->isVisible())
        Panel3->raise();
    const bool currentPlaced = page.current >= 0 && page.current < SlotCount && wanted[page.current];
    MakeCurrent(currentPlaced ? page.current : -1);
}

TForm1::PageChange::PageChange(TForm1& form) : form_(form)
{
    PageUndo* undo = form_.History.get();
    if (!undo)
        return;
    outermost_ = undo->openChanges++ == 0;
    if (outermost_)
        undo->changeBefore = CapturePage(form_);
}

TForm1::PageChange::PageChange(TForm1& form, ChangeRun run) : PageChange(form) { run_ = run; }

TForm1::PageChange::~PageChange()
{
    PageUndo* undo = form_.History.get();
    if (!undo)
        return;
    --undo->openChanges;
    if (!outermost_ || !undo->changeBefore)
        return;
    PageSnapshot before = std::move(*undo->changeBefore);
    undo->changeBefore.reset();
    PageSnapshot after = CapturePage(form_);
    if (SamePage(before, after))
        return;
    before.bringsSettingsBack = before.settings != after.settings;
    if (run_)
        undo->history.RecordInRun(std::move(before), *run_, PageHistory::Clock::now());
    else
        undo->history.Record(std::move(before));
    KeepHistoryWithinBudget(undo->history, form_, after);
    // A gesture that a change came into the middle of (a picture arriving
    // from the host during a drag) goes on from the page as it is now, so
    // that undoing it leaves the change in place.
    if (undo->gestureBefore)
        undo->gestureBefore = std::move(after);
    form_.UpdateUndoItems();
}

void TForm1::BeginGesture()
{
    PageUndo* undo = History.get();
    if (!undo)
        return;
    // A press on a picture ends a run of nudge keys, even on the same one.
    undo->history.EndRun();
    undo->gestureBefore = CapturePage(*this);
}

void TForm1::EndGesture()
{
    PageUndo* undo = History.get();
    if (!undo || !undo->gestureBefore)
        return;
    PageSnapshot before = std::move(*undo->gestureBefore);
    undo->gestureBefore.reset();
    const PageSnapshot after = CapturePage(*this);
    if (SamePage(before, after))
        return;
    undo->history.Record(std::move(before));
    KeepHistoryWithinBudget(undo->history, *this, after);
    UpdateUndoItems();
}

void TForm1::ForgetHistory()
{
    if (PageUndo* undo = History.get()) {
        undo->history.Clear();
        undo->gestureBefore.reset();
    }
    UpdateUndoItems();
}

void TForm1::UpdateUndoItems()
{
    const PageUndo* undo = History.get();
    if (Undo1)
        Undo1->setEnabled(undo && undo->history.CanUndo());
    if (Redo1)
        Redo1->setEnabled(undo && undo->history.CanRedo());
}

void TForm1::Undo1Click(QObject*) { TravelInHistory(&PageHistory::Undo); }

void TForm1::Redo1Click(QObject*) { TravelInHistory(&PageHistory::Redo); }
