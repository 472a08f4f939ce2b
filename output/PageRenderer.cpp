#include "output/PageRenderer.h"

#include "app/Unit1.h"
#include "page/SlotWidgets.h"

#include <QFrame>
#include <QPainter>
#include <algorithm>

namespace {

// Bilinear sampling, which is what the painter's smooth scaling does, skips
// source pixels when it shrinks a picture to less than half its size and
// the result shimmers. Such a picture is first reduced with area averaging
// to the size it takes on the output; enlarging is left to the painter.
bool NeedsReduction(const QImage& bitmap, const QSize& target)
{
    return target.width() * 2 < bitmap.width() || target.height() * 2 < bitmap.height();
}

QImage Reduced(const QImage& bitmap, const QSize& target)
{
    const QSize size(std::min(bitmap.width(), target.width()), std::min(bitmap.height(), target.height()));
    return bitmap.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

std::vector<PagePicture> PlacedPictures(const TForm1& form)
{
    std::vector<PagePicture> pictures;
    for (const ImageSlot& slot : form.SlotTable) {
        if (!slot.InUse || !slot.Frame || !slot.Picture || slot.Picture->Bitmap().isNull())
            continue;
        pictures.push_back(PagePicture{slot.Frame->geometry(), slot.Picture->Bitmap()});
    }
    return pictures;
}

QSize PreviewClientSize(const TForm1& form)
{
    return form.Panel1 ? form.Panel1->contentsRect().size() : QSize();
}

PageRenderer::PageRenderer(std::vector<PagePicture> pictures, QSize previewSize, QSize outputSize)
    : outputSize_(outputSize)
{
    placed_.reserve(pictures.size());
    for (PagePicture& picture : pictures) {
        const OutputRect mapped = MapSlotToOutput(picture.frame, previewSize.width(), previewSize.height(),
                                                  outputSize.width(), outputSize.height());
        if (mapped.width() <= 0 || mapped.height() <= 0 || picture.bitmap.isNull())
            continue;
        placed_.push_back(Placed{mapped.toRect(), std::move(picture.bitmap), QImage()});
    }
}

void PageRenderer::Draw(QPainter& painter, const QRect& area)
{
    const QRect visibleArea = area & QRect(QPoint(0, 0), outputSize_);
    if (visibleArea.isEmpty())
        return;
    painter.save();
    painter.setClipRect(visibleArea);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (Placed& picture : placed_) {
        if (!picture.target.intersects(visibleArea)) {
            picture.reduced = QImage();
            continue;
        }
        const QImage* source = &picture.bitmap;
        if (NeedsReduction(picture.bitmap, picture.target.size())) {
            if (picture.reduced.isNull())
                picture.reduced = Reduced(picture.bitmap, picture.target.size());
            source = &picture.reduced;
        }
        painter.drawImage(QRectF(picture.target), *source, QRectF(source->rect()));
    }
    painter.restore();
}

int PageRenderer::ReducedCopies() const
{
    return int(std::count_if(placed_.begin(), placed_.end(),
                             [](const Placed& picture) { return !picture.reduced.isNull(); }));
}
