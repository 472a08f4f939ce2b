#include "output/PagePictures.h"

#include "output/MapSlotToOutput.h"

#include <QFileInfo>
#include <QFrame>

#include <algorithm>
#include <cmath>
#include <utility>

std::vector<PagePicture> PlacedPictures(const SlotArray& slots)
{
    std::vector<PagePicture> pictures;
    for (const ImageSlot& slot : slots) {
        if (!slot.InUse || !slot.Frame || !slot.Stored)
            continue;
        pictures.push_back(PagePicture{slot.Frame->geometry(), slot.Stored, slot.View, slot.Paper});
    }
    return pictures;
}

QSize PreviewClientSize(const QWidget* pagePanel)
{
    // The contents rectangle leaves out the panel's own border. A null panel gives an invalid
    // size.
    return pagePanel ? pagePanel->contentsRect().size() : QSize();
}

namespace {

// Past this a picture cut to a sliver would ask the worker for a whole
// picture of absurd size; no output is near it.
constexpr double LargestWholeSide = 1 << 30;

// The side of the whole picture whose part of fraction covers part pixels,
// rounded, and where the part starts in it from fraction start.
std::pair<int, int> WholeSideForPart(int part, double start, double fraction)
{
    const int whole = int(std::clamp(std::round(part / fraction), double(part), LargestWholeSide));
    const int at = int(std::clamp(std::round(start * whole), 0.0, double(whole - part)));
    return {whole, at};
}

}  // namespace

std::vector<PiecePlan> PlanPieces(const std::vector<PagePicture>& pictures, QSize previewSize, QSize outputSize,
                                  const PrintPlacement& placement, const PaperToOutput& paperScale)
{
    std::vector<PiecePlan> plans;
    const QRect output(QPoint(0, 0), outputSize);
    for (const PagePicture& picture : pictures) {
        if (!picture.stored || picture.view.crop.isEmpty())
            continue;
        const OutputRect frame =
            paperScale.IsSet() && !picture.paper.isEmpty()
                ? MapPaperToOutput(picture.paper, paperScale, picture.frame, previewSize, outputSize)
                : MapSlotToOutput(picture.frame, previewSize.width(), previewSize.height(), outputSize.width(),
                                  outputSize.height());
        const OutputRect mapped = PlaceOnPrint(frame, outputSize, placement);
        if (mapped.width() <= 0 || mapped.height() <= 0)
            continue;
        const QRect area = mapped.toRect() & output;
        if (area.isEmpty())
            continue;
        // The part the frame shows covers the mapped place exactly; the
        // rest of the picture lies around it, off the frame.
        const QRectF& crop = picture.view.crop;
        const auto [wholeWidth, partLeft] = WholeSideForPart(mapped.width(), crop.x(), crop.width());
        const auto [wholeHeight, partTop] = WholeSideForPart(mapped.height(), crop.y(), crop.height());
        const QString& origin = picture.stored->Origin().sourceFile;
        PiecePlan plan;
        plan.source = picture.stored->File();
        plan.turns = picture.stored->Turns();
        plan.name = QFileInfo(origin.isEmpty() ? plan.source : origin).fileName();
        plan.size = QSize(wholeWidth, wholeHeight);
        plan.crop = area.translated(partLeft - mapped.left, partTop - mapped.top);
        plan.area = area;
        plan.placed = mapped.toRect();
        if (picture.view.caption)
            plan.caption = CaptionText(origin);
        plans.push_back(plan);
    }
    return plans;
}
