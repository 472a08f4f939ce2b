#include "page/ImageSlots.h"

#include "controls/graphp.h"
#include "orvimg/orvimg.h"
#include "page/FrameSize.h"
#include "page/SlotWidgets.h"
#include "platform/MessageBox.h"

#include <QFrame>

namespace {

constexpr int FirstFrameSide = 150;
constexpr int FirstFramePosition = 30;

// Releases a slot's widgets. A picture may be freed from inside one of its
// own event handlers (its pop-up menu), so the widgets go once that handler
// has returned; they are hidden at once.
void DestroySlotWidgets(ImageSlot& slot)
{
    if (slot.Frame) {
        slot.Frame->hide();
        slot.Frame->deleteLater();
    }
    slot.Marker = nullptr;
    slot.Picture = nullptr;
    slot.Frame = nullptr;
    slot.InUse = 0;
}

}  // namespace

void PutPictureInSlot(TForm1& form, int index, const QImage& bitmap, const QRect& frame,
                      double widthToHeight, double heightToWidth)
{
    ImageSlot& slot = form.SlotTable[index];
    slot.Frame = new QFrame(form.Panel1);
    slot.Picture = new SlotPicture(&form, index, slot.Frame);
    slot.Marker = new SlotMarker(slot.Frame);
    slot.Frame->setProperty("Tag", index);
    slot.Frame->setFrameShape(QFrame::NoFrame);
    slot.Frame->setLineWidth(0);
    // While the picture is hidden (a resize, the removal question) the frame
    // shows its own face, so that the user still sees where it lies.
    slot.Frame->setBackgroundRole(QPalette::Button);
    slot.Frame->setAutoFillBackground(true);
    slot.Frame->setGeometry(frame);
    slot.Picture->SetBitmap(bitmap);
    slot.Picture->FillFrame();
    slot.Frame->show();
    slot.Frame->raise();
    slot.InUse = 1;
    slot.WidthToHeight = widthToHeight;
    slot.HeightToWidth = heightToWidth;
    ++form.ImageCount;
}

int ChooseSlot(const std::array<ImageSlot, SlotCount>& slots, int imageCount)
{
    if (imageCount == 0)
        return 0;
    int highest = -1;
    for (int index = 0; index < SlotCount; ++index)
        if (slots[index].InUse)
            highest = index;
    if (highest + 1 < SlotCount)
        return highest + 1;
    for (int index = 0; index < SlotCount; ++index)
        if (!slots[index].InUse)
            return index;
    return -1;
}

QSize FirstFrameSize(int bitmapWidth, int bitmapHeight)
{
    if (bitmapWidth <= 0 || bitmapHeight <= 0)
        return QSize(FirstFrameSide, FirstFrameSide);
    const double widthToHeight = double(bitmapWidth) / double(bitmapHeight);
    const double heightToWidth = double(bitmapHeight) / double(bitmapWidth);
    if (widthToHeight > 1.0)
        return BoundedFrameSize(FirstFrameSide, FirstFrameSide / widthToHeight);
    return BoundedFrameSize(FirstFrameSide / heightToWidth, FirstFrameSide);
}

void TForm1::LoadImageFile(const QString& path)
{
    if (_ConvertPicture(path.toUtf8().constData(), ScratchFile.toUtf8().constData(),
                        LibraryBuffer.data(), 3, 0) == 0)
        return;
    const int index = ChooseSlot(SlotTable, ImageCount);
    if (index < 0)
        return;

    // A bitmap that cannot be read, or has no area, has no proportions to
    // keep: it is not placed.
    const QImage bitmap = ReadBitmapFile(ScratchFile);
    if (bitmap.isNull() || bitmap.width() <= 0 || bitmap.height() <= 0)
        return;

    PutPictureInSlot(*this, index, bitmap,
                     QRect(QPoint(FirstFramePosition, FirstFramePosition),
                           FirstFrameSize(bitmap.width(), bitmap.height())),
                     double(bitmap.width()) / double(bitmap.height()),
                     double(bitmap.height()) / double(bitmap.width()));
    CurrentImage = index;
    FitPageToPrinter();
    UpdateStatus();
}

void TForm1::FreeSlot(int index)
{
    if (index < 0 || index >= SlotCount || !SlotTable[index].InUse)
        return;
    DestroySlotWidgets(SlotTable[index]);
    --ImageCount;
    CurrentImage = -1;
}

void TForm1::ClearAllSlots()
{
    for (ImageSlot& slot : SlotTable)
        if (slot.InUse)
            DestroySlotWidgets(slot);
    CurrentImage = -1;
    ImageCount = 0;
}

void TForm1::SpeedButton6Click(QObject*)
{
    if (ImageCount == 0)
        return;
    if (platform::ShowMessage(QStringLiteral("Clear all Images? Are you sure?"), QStringLiteral("Zolt"),
                              platform::MessageIcon::Warning, platform::MessageButtons::YesNo) !=
        platform::MessageAnswer::Yes)
        return;
    ClearAllSlots();
    UpdateStatus();
}

void TForm1::Panel1Click(QObject*)
{
    CurrentImage = -1;
    if (Panel3)
        Panel3->hide();
    UpdateStatus();
}

void TForm1::SendtoBack1Click(QObject*)
{
    if (CurrentImage == -1)
        return;
    SlotTable[CurrentImage].Frame->lower();
    // The grid always lies beneath every picture.
    if (GraphPaper1)
        GraphPaper1->lower();
}
