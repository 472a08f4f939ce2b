#include "page/Arrangement.h"

#include "app/Unit1.h"
#include "controls/graphp.h"
#include "orvimg/orvimg.h"
#include "page/FrameSize.h"
#include "page/SlotWidgets.h"

#include <QFrame>
#include <QToolButton>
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
    if (CurrentImage == -1)
        return;
    AlignFrame(SlotTable[CurrentImage].Frame, GraphPaper1->MidSpacing());
    UpdateStatus();
}

void TForm1::Alignallimageswithgrid1Click(QObject*)
{
    const int spacing = GraphPaper1->MidSpacing();
    for (ImageSlot& slot : SlotTable)
        if (slot.InUse)
            AlignFrame(slot.Frame, spacing);
    UpdateStatus();
}

void TForm1::Centreonpage1Click(QObject*)
{
    if (CurrentImage == -1)
        return;
    QFrame* frame = SlotTable[CurrentImage].Frame;
    frame->move(CentredOnPage(frame->size(), Panel1->contentsRect().size()));
    UpdateStatus();
}

void TForm1::Zoomtomaximumsize1Click(QObject*)
{
    if (CurrentImage == -1)
        return;
    const ImageSlot& slot = SlotTable[CurrentImage];
    slot.Frame->setGeometry(QRect(QPoint(0, 0), ZoomedToPage(Panel1->contentsRect().size(),
                                                             slot.WidthToHeight, slot.HeightToWidth)));
    UpdateStatus();
}

void TForm1::SpeedButton10Click(QObject*)
{
    if (CurrentImage == -1)
        return;
    ImageSlot& slot = SlotTable[CurrentImage];
    // The frame and the ratios turn only with the picture itself: a bitmap
    // that did not reach the scratch file, or did not come back turned,
    // leaves the slot as it was (the file may still hold an older picture).
    const QSize before = slot.Picture->Bitmap().size();
    const QByteArray scratch = ScratchFile.toUtf8();
    if (!slot.Picture->Bitmap().save(ScratchFile, "BMP"))
        return;
    _TransformPicture(scratch.constData(), scratch.constData(), LibraryBuffer.data(), 0);
    const QImage turned = ReadBitmapFile(ScratchFile);
    if (turned.size() != before.transposed())
        return;
    slot.Picture->SetBitmap(turned);
    slot.Frame->resize(slot.Frame->height(), slot.Frame->width());
    std::swap(slot.WidthToHeight, slot.HeightToWidth);
    UpdateStatus();
}
