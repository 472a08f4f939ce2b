/*
 * Turns a paper size, margins and a spacing into lists of one-pixel-wide rectangles and fills them
 * in the widget. paintEvent lays the mid lines first, the tick lines over them and the border
 * last, so the later colour wins where they meet. The far edges are worked out in 64 bits and
 * pulled in before they become int, since extreme margins would overflow.
 */
#include "controls/graphp.h"

#include "controls/PixelSegment.h"

#include <QPainter>
#include <algorithm>

namespace {

// Coordinates beyond the paper are pulled in to just outside it: the lines
// are straight, so that leaves their visible pixels as they were while
// keeping them within int.
int pullIn(qint64 coordinate, int size)
{
    return int(std::clamp<qint64>(coordinate, -2, qint64(size) + 2));
}

}

std::vector<QRect> GraphLines(QSize paper, int start, int end, int spacing)
{
    // A spacing of 0 or less would keep the loops below from reaching their end.
    if (spacing < 1)
        return {};
    const qint64 right = qint64(paper.width()) - end - 1;
    const qint64 bottom = qint64(paper.height()) - end - 1;
    const QRect visible(QPoint(0, 0), paper);
    // One value serves as both x and y, so the longer side limits it: on 200 by 100 paper a start
    // of 150 stays 150, where the height would cut it to 102.
    const int first = pullIn(start, std::max(paper.width(), paper.height()));
    std::vector<QRect> lines;
    const qint64 lastColumn = std::min<qint64>(right, paper.width());
    // With width 100 and end 0, right is 99, and spacing 10 from 0 gives columns 0 to 90. The
    // 64-bit counter cannot wrap when spacing is huge.
    for (qint64 x = start; x < lastColumn; x += spacing)
        lines.push_back(SegmentPixels(QPoint(int(x), first), QPoint(int(x), pullIn(bottom, paper.height())))
                            .intersected(visible));
    const qint64 lastRow = std::min<qint64>(bottom, paper.height());
    for (qint64 y = start; y < lastRow; y += spacing)
        lines.push_back(SegmentPixels(QPoint(first, int(y)), QPoint(pullIn(right, paper.width()), int(y)))
                            .intersected(visible));
    std::erase_if(lines, [](const QRect& line) { return line.isEmpty(); });
    return lines;
}

std::vector<QRect> GraphBorder(QSize paper, int start, int end)
{
    const int first = pullIn(start, std::max(paper.width(), paper.height()));
    const QPoint topLeft(first, first);
    const QPoint bottomLeft(first, pullIn(qint64(paper.height()) - end - 1, paper.height()));
    const QPoint bottomRight(pullIn(qint64(paper.width()) - end - 1, paper.width()), bottomLeft.y());
    const QPoint topRight(bottomRight.x(), first);
    // Runs left, bottom, right, top, each segment leaving its end point to the next. The pieces
    // are not cut to the paper here, unlike the grid lines; the painter clips them.
    std::vector<QRect> border{SegmentPixels(topLeft, bottomLeft), SegmentPixels(bottomLeft, bottomRight),
                              SegmentPixels(bottomRight, topRight), SegmentPixels(topRight, topLeft)};
    std::erase_if(border, [](const QRect& segment) { return segment.isEmpty(); });
    return border;
}

TGraphPaper::TGraphPaper(QWidget* parent)
    : TCustomControl(parent)
{
}

void TGraphPaper::setStart(int value) { assign(start, value, value >= 0); }
void TGraphPaper::setEnd(int value) { assign(end, value); }
void TGraphPaper::setTickSpacing(int value) { assign(tickSpacing, value, value >= 2); }
void TGraphPaper::setMidSpacing(int value) { assign(midSpacing, value, value >= 2); }
void TGraphPaper::setPenColor(const ControlColor& value) { assign(penColor, value); }
void TGraphPaper::setBorderColor(const ControlColor& value) { assign(borderColor, value); }
void TGraphPaper::setMidColor(const ControlColor& value) { assign(midColor, value); }

void TGraphPaper::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Color());
    auto drawAll = [&](const std::vector<QRect>& pixels, const ControlColor& colour) {
        const QColor resolved = colour.resolved(palette());
        for (const QRect& run : pixels)
            painter.fillRect(run, resolved);
    };
    // Both grids start at the same point, so with equal spacings the tick lines would cover the
    // mid lines completely.
    if (midSpacing != tickSpacing)
        drawAll(GraphLines(size(), start, end, midSpacing), midColor);
    drawAll(GraphLines(size(), start, end, tickSpacing), penColor);
    drawAll(GraphBorder(size(), start, end), borderColor);
}
