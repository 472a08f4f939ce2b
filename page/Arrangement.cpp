#include "page/Arrangement.h"

#include "app/Unit1.h"
#include "controls/graphp.h"
#include "page/FrameSize.h"
#include "store/PictureStore.h"
#include "page/ImageSlots.h"
#include "page/SlotWidgets.h"
#include "platform/JobQueue.h"

#include <QFrame>
#include <QToolButton>
#include <QTransform>
#include <memory>
#include <utility>

int AlignedToGrid(int value, int spacing)
{
    if (spacing <= 0)
        return value;
    const int remainder = value % spacing;  // has the sign of value
    if (remainder < spacing / 2)
        return value - remainder;
    return value + spacing - remainder;
}

QPoint CentredOnPage(QSize frame, QSize page)
{
    return QPoint((page.width() - frame.width()) / 2, (page.height() - frame.height()) / 2);
}

QSize ZoomedToPage(QSize page, double widthToHeight, double heightToWidth)
{
    const double heightForFullWidth = page.width() / widthToHeight;
    if (heightForFullWidth < page.height() + 1.0)
        return BoundedFrameSize(page.width(), heightForFullWidth);
    return BoundedFrameSize(page.height() / heightToWidth, page.height());
}

namespace {

void AlignFrame(QFrame* frame, int spacing)
{
    frame->move(AlignedToGrid(frame->x(), spacing), AlignedToGrid(frame->y(), spacing));
}

}  // namespace

void TForm1::SpeedButton7Click(QObject*)
{
    if (SpeedButton7() && GraphPaper1)
        GraphPaper1->setVisible(SpeedButton7()->isChecked());
}

void TForm1::SnaptoGrid1Click(QObject*)
{
    if (Page.CurrentImage == -1)
        return;
    const PageChange change(*this);
    AlignFrame(Page.SlotTable[Page.CurrentImage].Frame, GraphPaper1->MidSpacing());
    UpdateStatus();
}

void TForm1::Alignallimageswithgrid1Click(QObject*)
{
    const PageChange change(*this);
    const int spacing = GraphPaper1->MidSpacing();
    for (ImageSlot& slot : Page.SlotTable)
        if (slot.InUse)
            AlignFrame(slot.Frame, spacing);
    UpdateStatus();
}

void TForm1::Centreonpage1Click(QObject*)
{
    if (Page.CurrentImage == -1)
        return;
    const PageChange change(*this);
    QFrame* frame = Page.SlotTable[Page.CurrentImage].Frame;
    frame->move(CentredOnPage(frame->size(), Panel1->contentsRect().size()));
    UpdateStatus();
}

void TForm1::Zoomtomaximumsize1Click(QObject*)
{
    if (Page.CurrentImage == -1)
        return;
    const PageChange change(*this);
    const ImageSlot& slot = Page.SlotTable[Page.CurrentImage];
    slot.Frame->setGeometry(QRect(QPoint(0, 0), ZoomedToPage(Panel1->contentsRect().size(),
                                                             slot.WidthToHeight, slot.HeightToWidth)));
    UpdateStatus();
}

StoredPictureRef TurnedPicture(PictureStore& store, const StoredPictureRef& before)
{
    // The original stays as it is: the turn is a note beside it, and only
    // the screen copy turns, in memory.
    if (!before)
        return nullptr;
    return store.KeepWithScreenCopy(before->Original(), before->Turns() + 1, before->Size().transposed(),
                                    before->LoadScreenCopy().transformed(QTransform().rotate(90)),
                                    TurnedOnce(before->Origin()));
}

void TForm1::SpeedButton10Click(QObject*)
{
    if (Page.CurrentImage == -1 || !Page.Pictures)
        return;
    // The frame and the ratios turn only with the picture itself: a picture
    // that did not come back turned leaves the slot as it was.
    const int index = Page.CurrentImage;
    const StoredPictureRef before = Page.SlotTable[index].Stored;
    if (!before)
        return;
    platform::Job job;
    job.verb = QStringLiteral("Turning");
    job.subject = QStringLiteral("picture %1").arg(index + 1);
    job.sideBySide = true;
    job.work = [this, store = Page.Pictures.get(), before, index](platform::JobControl&) {
        StoredPictureRef picture = TurnedPicture(*store, before);
        return platform::JobResult([this, picture, before, index] {
            // The page may have changed meanwhile: only the picture that was
            // turned takes its turned self.
            ImageSlot& slot = Page.SlotTable[index];
            if (!picture || !slot.InUse || slot.Stored != before)
                return;
            const PageChange change(*this);
            slot.Stored = picture;
            // The part shown turns with the picture; the frame has its
            // proportions, so it turns by swapping its sides.
            PictureView turned = slot.View;
            turned.crop = CropTurnedOnce(slot.View.crop);
            ShowSlotView(slot, turned);
            slot.Picture->SetPicture(picture);
            slot.Frame->resize(slot.Frame->height(), slot.Frame->width());
            std::swap(slot.WidthToHeight, slot.HeightToWidth);
            UpdateStatus();
        });
    };
    Jobs().Add(std::move(job));
}
