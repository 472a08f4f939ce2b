#pragma once

#include <QPoint>
#include <QRect>

// The pixels of a one-pixel line drawn from `from` towards `to` with its end
// point left out, which is how the controls lay frames and grid lines
// segment after segment without drawing a corner twice. Only horizontal and
// vertical lines occur; a line of no length covers nothing.
[[nodiscard]] inline QRect SegmentPixels(QPoint from, QPoint to)
{
    if (from.y() == to.y()) {
        if (to.x() > from.x())
            return QRect(QPoint(from.x(), from.y()), QPoint(to.x() - 1, from.y()));
        if (to.x() < from.x())
            return QRect(QPoint(to.x() + 1, from.y()), QPoint(from.x(), from.y()));
        return {};
    }
    if (to.y() > from.y())
        return QRect(QPoint(from.x(), from.y()), QPoint(from.x(), to.y() - 1));
    return QRect(QPoint(from.x(), to.y() + 1), QPoint(from.x(), from.y()));
}
