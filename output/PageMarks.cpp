#include "output/PageMarks.h"

#include "page/Captions.h"
#include "page/PictureView.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

int PixelsOf(double millimetres, int dpi)
{
    return int(std::lround(millimetres * dpi / 25.4));
}

// The caption of plan, written into a mask of the part of its strip on
// the output, so that the output's edge cuts no letter; nothing when that
// part is empty.
std::optional<PageMark> CaptionMark(const PiecePlan& plan, const QRect& output, int dpi)
{
    const QRect strip = CaptionStrip(plan.placed);
    const QRect shown = strip & output;
    if (shown.isEmpty())
        return std::nullopt;
    // Letters are drawn with their coverage in the alpha channel, which
    // the mask keeps.
    QImage letters(shown.size(), QImage::Format_ARGB32_Premultiplied);
    if (letters.isNull())
        return std::nullopt;
    letters.fill(Qt::transparent);
    {
        QPainter painter(&letters);
        DrawCaption(painter, QRect(QPoint(0, 0), shown.size()), plan.caption, dpi);
    }
    return PageMark{shown, CaptionColour, letters.convertToFormat(QImage::Format_Alpha8),
                    PageMark::Layer::OverPictures};
}

}  // namespace

std::vector<QRect> CutMarkRects(const QRect& picture, int dpi)
{
    const int gap = PixelsOf(CutMarkGapMillimetres, dpi);
    const int length = std::max(1, PixelsOf(CutMarkLengthMillimetres, dpi));
    const int thickness = std::max(1, PixelsOf(CutMarkThicknessMillimetres, dpi));
    const int left = picture.left();
    const int top = picture.top();
    const int right = picture.left() + picture.width();  // just outside
    const int bottom = picture.top() + picture.height();
    const int leftOut = left - gap - length;  // where a mark going left begins
    const int topOut = top - gap - length;
    return {
        QRect(leftOut, top, length, thickness),              QRect(left, topOut, thickness, length),
        QRect(right + gap, top, length, thickness),          QRect(right - thickness, topOut, thickness, length),
        QRect(leftOut, bottom - thickness, length, thickness), QRect(left, bottom + gap, thickness, length),
        QRect(right + gap, bottom - thickness, length, thickness),
        QRect(right - thickness, bottom + gap, thickness, length),
    };
}

std::vector<PageMark> PageMarksOf(const std::vector<PiecePlan>& plans, QSize outputSize, int dpi, bool cutMarks)
{
    const QRect output(QPoint(0, 0), outputSize);
    std::vector<PageMark> marks;
    for (const PiecePlan& plan : plans) {
        if (cutMarks)
            for (const QRect& mark : CutMarkRects(plan.placed, dpi))
                if (output.intersects(mark))
                    marks.push_back(PageMark{mark & output, 0xff000000u, QImage(), PageMark::Layer::UnderPictures});
        if (!plan.caption.isEmpty())
            if (std::optional<PageMark> caption = CaptionMark(plan, output, dpi))
                marks.push_back(std::move(*caption));
    }
    return marks;
}
