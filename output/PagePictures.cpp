#include "output/PagePictures.h"

#include "output/MapSlotToOutput.h"

#include <QFileInfo>
#include <QFrame>

std::vector<PagePicture> PlacedPictures(const SlotArray& slots)
{
    std::vector<PagePicture> pictures;
    for (const ImageSlot& slot : slots) {
        if (!slot.InUse || !slot.Frame || !slot.Stored)
            continue;
        pictures.push_back(PagePicture{slot.Frame->geometry(), slot.Stored, slot.View});
    }
    return pictures;
}

QSize PreviewClientSize(const QWidget* pagePanel)
{
    return pagePanel ? pagePanel->contentsRect().size() : QSize();
}

std::vector<PiecePlan> PlanPieces(const std::vector<PagePicture>& pictures, QSize previewSize, QSize outputSize,
                                  const PrintPlacement& placement)
{
    std::vector<PiecePlan> plans;
    const QRect output(QPoint(0, 0), outputSize);
    for (const PagePicture& picture : pictures) {
        if (!picture.stored)
            continue;
        const OutputRect mapped =
            PlaceOnPrint(MapSlotToOutput(picture.frame, previewSize.width(), previewSize.height(),
                                         outputSize.width(), outputSize.height()),
                         outputSize, placement);
        if (mapped.width() <= 0 || mapped.height() <= 0)
            continue;
        const QRect area = mapped.toRect() & output;
        if (area.isEmpty())
            continue;
        const QString& origin = picture.stored->Origin().sourceFile;
        PiecePlan plan;
        plan.source = picture.stored->File();
        plan.turns = picture.stored->Turns();
        plan.name = QFileInfo(origin.isEmpty() ? plan.source : origin).fileName();
        plan.size = QSize(mapped.width(), mapped.height());
        plan.crop = area.translated(-mapped.left, -mapped.top);
        plan.area = area;
        plan.placed = mapped.toRect();
        if (picture.view.caption)
            plan.caption = CaptionText(origin);
        plans.push_back(plan);
    }
    return plans;
}
