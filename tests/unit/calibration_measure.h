#pragma once

// Reads a square outline back from a page's pixels the way a ruler would:
// from a point inside it, outwards to the first dark pixel on each side.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace calibrationtest {

inline bool Dark(const QImage& page, int x, int y)
{
    return page.rect().contains(x, y) && qGray(page.pixel(x, y)) < 128;
}

// The outline met walking out from inside (a point clear of its caption):
// the outermost pixels of the lines on its four sides, as a rectangle.
inline QRect OutlineAround(const QImage& page, QPoint inside)
{
    int left = inside.x();
    while (left >= 0 && !Dark(page, left, inside.y()))
        --left;
    int right = inside.x();
    while (right < page.width() && !Dark(page, right, inside.y()))
        ++right;
    int top = inside.y();
    while (top >= 0 && !Dark(page, inside.x(), top))
        --top;
    int bottom = inside.y();
    while (bottom < page.height() && !Dark(page, inside.x(), bottom))
        ++bottom;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// A point inside square, a quarter of the way in from its top-left
// corner: clear of the caption in its middle.
inline QPoint QuarterIn(const QRect& square)
{
    return square.topLeft() + QPoint(square.width() / 4, square.height() / 4);
}

}  // namespace calibrationtest
