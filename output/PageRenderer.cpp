#include "output/PageRenderer.h"

#include <QFrame>
#include <QPainter>
#include <algorithm>

namespace {

// Bilinear sampling, which is what the painter's smooth scaling does, skips
// source pixels when it shrinks a picture to less than half its size and
// the result shimmers. Such a picture is first reduced with area averaging
// to the size it takes on the output; enlarging is left to the painter.
bool NeedsReduction(const QSize& bitmap, const QSize& target)
{
    return target.width() * 2 < bitmap.width() || target.height() * 2 < bitmap.height();
}

QImage Reduced(const QImage& bitmap, const QSize& target)
{
    const QSize size(std::min(bitmap.width(), target.width()), std::min(bitmap.height(), target.height()));
    return bitmap.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

std::vector<PagePicture> PlacedPictures(const SlotArray& slots)
{
    std::vector<PagePicture> pictures;
    for (const ImageSlot& slot : slots) {
        if (!slot.InUse || !slot.Frame || !slot.Stored)
            continue;
        pictures.push_back(PagePicture{slot.Frame->geometry(), QImage(), slot.Stored});
    }
    return pictures;
}

QSize PreviewClientSize(const QWidget* pagePanel)
{
    return pagePanel ? pagePanel->contentsRect().size() : QSize();
}

PageRenderer::PageRenderer(std::vector<PagePicture> pictures, QSize previewSize, QSize outputSize)
    : outputSize_(outputSize)
{
    placed_.reserve(pictures.size());
    for (PagePicture& picture : pictures) {
        const OutputRect mapped = MapSlotToOutput(picture.frame, previewSize.width(), previewSize.height(),
                                                  outputSize.width(), outputSize.height());
        const QSize size = picture.stored ? picture.stored->Size() : picture.bitmap.size();
        if (mapped.width() <= 0 || mapped.height() <= 0 || size.isEmpty())
            continue;
        placed_.push_back(Placed{mapped.toRect(), size, std::move(picture.bitmap), std::move(picture.stored),
                                 QImage(), QImage()});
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
            picture.read = QImage();
            continue;
        }
        const bool reduce = NeedsReduction(picture.size, picture.target.size());
        const bool needsWhole = !reduce || picture.reduced.isNull();
        if (needsWhole && picture.bitmap.isNull() && picture.read.isNull() && picture.stored)
            picture.read = picture.stored->Load();
        const QImage& whole = picture.bitmap.isNull() ? picture.read : picture.bitmap;
        const QImage* source = &whole;
        if (reduce) {
            if (picture.reduced.isNull() && !whole.isNull())
                picture.reduced = Reduced(whole, picture.target.size());
            // The reduced copy is all that later areas need.
            picture.read = QImage();
            source = &picture.reduced;
        }
        if (!source->isNull())
            painter.drawImage(QRectF(picture.target), *source, QRectF(source->rect()));
    }
    painter.restore();
}

int PageRenderer::PicturesRead() const
{
    return int(std::count_if(placed_.begin(), placed_.end(),
                             [](const Placed& picture) { return !picture.read.isNull(); }));
}

int PageRenderer::ReducedCopies() const
{
    return int(std::count_if(placed_.begin(), placed_.end(),
                             [](const Placed& picture) { return !picture.reduced.isNull(); }));
}
