#include "page/Arrangement.h"

#include "app/Unit1.h"
#include "controls/graphp.h"
#include "page/FrameSize.h"
#include "page/PaperFrame.h"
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
    // Without a positive spacing there is no grid, and a zero would be a division by zero in the
    // remainder.
    if (spacing <= 0)
        return value;
    const int remainder = value % spacing;  // has the sign of value
    // With spacing 10, 14 leaves 4, below the half of 5, and drops to 10, while 15 leaves 5 and
    // rises to 20. A negative remainder is below the half too, so -13 less -3 gives -10.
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
    // On a page of 600 x 800, a ratio of 1.5 gives a height of 400 and the width fills the page. A
    // ratio of 0.5 would need 1200, so the height fills it and the width is 800 / 2 = 400. The
    // extra 1.0 lets a height pass that exceeds the page by only a fraction of a pixel.
    if (heightForFullWidth < page.height() + 1.0)
        return BoundedFrameSize(page.width(), heightForFullWidth);
    return BoundedFrameSize(page.height() / heightToWidth, page.height());
}

namespace {

// The grid's lines lie on whole preview pixels, so the aligned frame's
// place on paper is exactly the line's, whatever fraction of a pixel it
// stood off it.
void AlignFrame(ImageSlot& slot, int spacing, double previewScale)
{
    const QRect preview = slot.Frame->geometry();
    const QPoint aligned(AlignedToGrid(preview.x(), spacing), AlignedToGrid(preview.y(), spacing));
    QRect paper = slot.Paper;
    paper.moveTopLeft(PaperFrameOf(QRect(aligned, QSize(1, 1)), previewScale).topLeft());
    SetSlotPaper(slot, paper, previewScale);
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
    AlignFrame(Page.SlotTable[Page.CurrentImage], GraphPaper1->MidSpacing(), Geometry.PreviewScale);
    UpdateStatus();
}

void TForm1::Alignallimageswithgrid1Click(QObject*)
{
    const PageChange change(*this);
    const int spacing = GraphPaper1->MidSpacing();
    for (ImageSlot& slot : Page.SlotTable)
        if (slot.InUse)
            AlignFrame(slot, spacing, Geometry.PreviewScale);
    UpdateStatus();
}

void TForm1::Centreonpage1Click(QObject*)
{
    if (Page.CurrentImage == -1)
        return;
    const PageChange change(*this);
    ImageSlot& slot = Page.SlotTable[Page.CurrentImage];
    const QRect frame = slot.Frame->geometry();
    SetSlotFrame(slot, QRect(CentredOnPage(frame.size(), Panel1->contentsRect().size()), frame.size()),
                 Geometry.PreviewScale);
    UpdateStatus();
}

void TForm1::Zoomtomaximumsize1Click(QObject*)
{
    if (Page.CurrentImage == -1)
        return;
    const PageChange change(*this);
    ImageSlot& slot = Page.SlotTable[Page.CurrentImage];
    const QSize zoomed = ZoomedToPage(Panel1->contentsRect().size(), slot.WidthToHeight, slot.HeightToWidth);
    SetSlotFrame(slot, QRect(QPoint(0, 0), zoomed), Geometry.PreviewScale);
    UpdateStatus();
}

StoredPictureRef TurnedPicture(PictureStore& store, const StoredPictureRef& before)
{
    // The original stays as it is: the turn is a note beside it, and only
    // the screen copy turns, in memory.
    if (!before)
        return nullptr;
    // A 400 x 300 picture is kept as 300 x 400, matching its turned screen copy.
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
            SetSlotPaper(slot, QRect(slot.Paper.topLeft(), slot.Paper.size().transposed()), Geometry.PreviewScale);
            std::swap(slot.WidthToHeight, slot.HeightToWidth);
            UpdateStatus();
        });
    };
    Jobs().Add(std::move(job));
}
