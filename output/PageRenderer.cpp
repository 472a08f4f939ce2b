#include "output/PageRenderer.h"

#include <QFrame>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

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

// The picture rows that smooth scaling samples for output rows top ..
// bottom of a picture of height rows drawn over target: each output row is
// sampled at its centre between two neighbouring picture rows. Two rows of
// margin each side keep rounding in the painter's own arithmetic covered.
std::pair<int, int> SampledRows(int top, int bottom, const QRect& target, int rows)
{
    const double rowsPerOutputRow = double(rows) / target.height();
    const auto pictureRow = [&](int outputRow) {
        return int(std::floor((outputRow + 0.5 - target.y()) * rowsPerOutputRow - 0.5));
    };
    constexpr int Margin = 2;
    const int first = std::clamp(pictureRow(top) - Margin, 0, rows - 1);
    const int last = std::clamp(pictureRow(bottom) + 1 + Margin, 0, rows - 1);
    return {first, last - first + 1};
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
        placed_.push_back(
            Placed{mapped.toRect(), size, std::move(picture.bitmap), std::move(picture.stored), QImage()});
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
        const bool reduce = NeedsReduction(picture.size, picture.target.size());
        QImage rows;
        if (reduce) {
            // Reduced once, from the whole picture, for every area it spans.
            if (picture.reduced.isNull()) {
                const QImage whole = picture.bitmap.isNull() && picture.stored ? picture.stored->Load()
                                                                               : picture.bitmap;
                if (!whole.isNull())
                    picture.reduced = Reduced(whole, picture.target.size());
            }
        } else if (picture.bitmap.isNull() && picture.stored) {
            // Only the rows this area samples are read; the image keeps the
            // picture's full size so that it is drawn exactly as the whole.
            const QRect drawn = picture.target & visibleArea;
            const auto [first, count] =
                SampledRows(drawn.top(), drawn.bottom(), picture.target, picture.size.height());
            rows = picture.stored->LoadRows(first, count);
        }
        const QImage& source = reduce ? picture.reduced : picture.bitmap.isNull() ? rows : picture.bitmap;
        if (!source.isNull())
            painter.drawImage(QRectF(picture.target), source, QRectF(source.rect()));
    }
    painter.restore();
}

int PageRenderer::ReducedCopies() const
{
    return int(std::count_if(placed_.begin(), placed_.end(),
                             [](const Placed& picture) { return !picture.reduced.isNull(); }));
}
