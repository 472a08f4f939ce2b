#include "page/DirectManipulation.h"

#include "app/Unit1.h"
#include "page/FrameSize.h"
#include "page/ImageSlots.h"
#include "page/SlotWidgets.h"

#include <QFrame>

bool InResizeZone(int x, int y, QSize picture)
{
    return x > picture.width() - ResizeBand || y > picture.height() - ResizeBand;
}

QSize ResizedKeepingProportions(QSize frame, int x, int y, double widthToHeight,
                                double heightToWidth)
{
    // The quotient needs a pointer below the top edge; left of the frame the
    // pointer no longer describes a corner either.
    if (y <= 0 || x < 0)
        return frame;
    if (x / y > widthToHeight)
        return BoundedFrameSize(x, x / widthToHeight);
    return BoundedFrameSize(y / heightToWidth, y);
}

namespace {

// The slot whose picture raised an event, or nullptr once that slot has been
// freed while its widgets wait to be deleted.
ImageSlot* SlotOf(std::array<ImageSlot, SlotCount>& slots, const SlotPicture* picture)
{
    const int index = picture->Tag();
    if (index < 0 || index >= SlotCount)
        return nullptr;
    ImageSlot& slot = slots[index];
    return slot.InUse && slot.Picture == picture ? &slot : nullptr;
}

}  // namespace

void TForm1::Panel3MouseDown(SlotPicture* Sender, int X, int Y)
{
    if (!SlotOf(Page.SlotTable, Sender))
        return;
    Gesture.PressPoint = QPoint(X, Y);
    Gesture.DragMode = DragMove;
    Page.CurrentImage = Sender->Tag();
    if (InResizeZone(X, Y, Sender->size()))
        Gesture.DragMode = DragResize;
    // While the frame follows the pointer, stretching the bitmap at every
    // step would lag behind it: only the frame is drawn until the release.
    if (Gesture.DragMode == DragResize)
        Sender->SetImageVisible(false);
    UpdateStatus();
    BeginGesture();
}

void TForm1::Panel3MouseMove(SlotPicture* Sender, int X, int Y)
{
    ImageSlot* slot = SlotOf(Page.SlotTable, Sender);
    if (!slot)
        return;
    switch (Gesture.DragMode) {
    case DragNone: {
        const Qt::CursorShape shape =
            InResizeZone(X, Y, Sender->size()) ? Qt::SizeFDiagCursor : Qt::DragMoveCursor;
        if (Sender->cursor().shape() != shape)
            Sender->setCursor(shape);
        return;
    }
    case DragMove:
        // The press point stays under the pointer, so each step moves the
        // frame by the pointer's travel since the previous one.
        SetSlotFrame(*slot, slot->Frame->geometry().translated(X - Gesture.PressPoint.x(), Y - Gesture.PressPoint.y()),
                     Geometry.PreviewScale);
        break;
    case DragResize:
        SetSlotFrame(*slot,
                     QRect(slot->Frame->pos(), ResizedKeepingProportions(slot->Frame->size(), X, Y,
                                                                         slot->WidthToHeight, slot->HeightToWidth)),
                     Geometry.PreviewScale);
        break;
    default:
        return;
    }
    UpdateStatus();
}

void TForm1::Panel3MouseUp(SlotPicture* Sender)
{
    Gesture.DragMode = DragNone;
    Sender->SetImageVisible(true);
    EndGesture();
}
