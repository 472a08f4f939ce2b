#include "page/UndoCommands.h"

#include "app/Unit1.h"
#include "controls/graphp.h"
#include "page/ImageSlots.h"
#include "page/PageGeometry.h"
#include "page/SlotWidgets.h"

#include <QAction>
#include <QFrame>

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
    const ImageSlot& slot = form.SlotTable[index];
    return slot.InUse && slot.Frame == child ? index : -1;
}

// Moves from one state to another, keeping the page it leaves as a step.
void Travel(TForm1& form, std::optional<PageSnapshot> (PageHistory::*direction)(PageSnapshot))
{
    // A step in the middle of a gesture or of another command would be
    // undone under its feet.
    PageUndo* undo = form.History.get();
    if (!undo || undo->openChanges > 0 || undo->gestureBefore || form.Gesture.DragMode != DragNone)
        return;
    const std::optional<PageSnapshot> page = (undo->history.*direction)(CapturePage(form));
    if (page)
        RestorePage(form, *page);
    UpdateUndoItems(form);
}

}  // namespace

PageSnapshot CapturePage(const TForm1& form)
{
    PageSnapshot page;
    page.current = form.CurrentImage;
    if (!form.Panel1)
        return page;
    // The page's children are in stacking order, bottom first.
    for (const QObject* child : form.Panel1->children()) {
        const int index = SlotOfFrame(form, child);
        if (index < 0)
            continue;
        const ImageSlot& slot = form.SlotTable[index];
        page.pictures.push_back({index, slot.Frame->geometry(), slot.WidthToHeight, slot.HeightToWidth, slot.Stored});
    }
    return page;
}

void RestorePage(TForm1& form, const PageSnapshot& page)
{
    std::array<const PlacedPicture*, SlotCount> wanted{};
    for (const PlacedPicture& placed : page.pictures)
        if (placed.slot >= 0 && placed.slot < SlotCount)
            wanted[placed.slot] = &placed;
    for (int index = 0; index < SlotCount; ++index) {
        const ImageSlot& slot = form.SlotTable[index];
        if (slot.InUse && (!wanted[index] || slot.Stored != wanted[index]->picture || !slot.Frame))
            form.FreeSlot(index);
    }
    for (const PlacedPicture* placed : wanted) {
        if (!placed)
            continue;
        ImageSlot& slot = form.SlotTable[placed->slot];
        if (slot.InUse) {
            slot.Frame->setGeometry(placed->frame);
            slot.WidthToHeight = placed->widthToHeight;
            slot.HeightToWidth = placed->heightToWidth;
        } else {
            PutPictureInSlot(form, placed->slot, placed->picture, placed->frame, placed->widthToHeight,
                             placed->heightToWidth);
        }
    }
    // Raising each frame in turn, bottom first, leaves them stacked in order.
    for (const PlacedPicture& placed : page.pictures)
        if (placed.slot >= 0 && placed.slot < SlotCount && form.SlotTable[placed.slot].Frame)
            form.SlotTable[placed.slot].Frame->raise();
    if (form.GraphPaper1)
        form.GraphPaper1->lower();
    // The exact-coordinates editor stays usable over the pictures.
    if (form.Panel3 && form.Panel3->isVisible())
        form.Panel3->raise();
    const bool currentPlaced = page.current >= 0 && page.current < SlotCount && wanted[page.current];
    form.CurrentImage = currentPlaced ? page.current : -1;
    form.UpdateStatus();
}

PageChange::PageChange(TForm1& form) : form_(form)
{
    PageUndo* undo = form_.History.get();
    if (!undo)
        return;
    outermost_ = undo->openChanges++ == 0;
    if (outermost_)
        undo->changeBefore = CapturePage(form_);
}

PageChange::PageChange(TForm1& form, ChangeRun run) : PageChange(form) { run_ = run; }

PageChange::~PageChange()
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
    if (run_)
        undo->history.RecordInRun(std::move(before), *run_, PageHistory::Clock::now());
    else
        undo->history.Record(std::move(before));
    // A gesture that a change came into the middle of (a picture arriving
    // from the host during a drag) goes on from the page as it is now, so
    // that undoing it leaves the change in place.
    if (undo->gestureBefore)
        undo->gestureBefore = std::move(after);
    UpdateUndoItems(form_);
}

void BeginGesture(TForm1& form)
{
    PageUndo* undo = form.History.get();
    if (!undo)
        return;
    // A press on a picture ends a run of nudge keys, even on the same one.
    undo->history.EndRun();
    undo->gestureBefore = CapturePage(form);
}

void EndGesture(TForm1& form)
{
    PageUndo* undo = form.History.get();
    if (!undo || !undo->gestureBefore)
        return;
    PageSnapshot before = std::move(*undo->gestureBefore);
    undo->gestureBefore.reset();
    if (SamePage(before, CapturePage(form)))
        return;
    undo->history.Record(std::move(before));
    UpdateUndoItems(form);
}

void RescaleHistory(TForm1& form, double factor)
{
    PageUndo* undo = form.History.get();
    if (!undo)
        return;
    const auto rescaled = [factor](const QRect& frame) { return RescaledFrame(frame, factor); };
    undo->history.MapFrames(rescaled);
    // A change under way (opening a layout in the other unit) keeps the page
    // it started from in the same pixels as the steps.
    for (std::optional<PageSnapshot>* open : {&undo->changeBefore, &undo->gestureBefore})
        if (*open)
            for (PlacedPicture& placed : (*open)->pictures)
                placed.frame = rescaled(placed.frame);
}

void ForgetHistory(TForm1& form)
{
    if (PageUndo* undo = form.History.get()) {
        undo->history.Clear();
        undo->gestureBefore.reset();
    }
    UpdateUndoItems(form);
}

void UpdateUndoItems(TForm1& form)
{
    const PageUndo* undo = form.History.get();
    if (form.Undo1)
        form.Undo1->setEnabled(undo && undo->history.CanUndo());
    if (form.Redo1)
        form.Redo1->setEnabled(undo && undo->history.CanRedo());
}

void TForm1::Undo1Click(QObject*) { Travel(*this, &PageHistory::Undo); }

void TForm1::Redo1Click(QObject*) { Travel(*this, &PageHistory::Redo); }
