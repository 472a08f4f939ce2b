/*
 * Divides the page into a grid and fits each picture into its cell. BatchGridFor picks the grid,
 * BatchCell turns a position into a rectangle, and FrameInCell shrinks that by the margin and
 * centres the picture in it.
 */
#include "page/BatchLayout.h"

#include "page/FrameSize.h"

#include <algorithm>

BatchGrid BatchGridFor(int count, QSize page)
{
    count = std::max(count, 1);
    const double width = std::max(page.width(), 1);
    const double height = std::max(page.height(), 1);
    BatchGrid best{count, 1};
    double bestSquare = -1.0;
    for (int columns = 1; columns <= count; ++columns) {
        const int rows = (count + columns - 1) / columns;
        // Another column that does not save a row only narrows the cells.
        if (columns > 1 && (count + columns - 2) / (columns - 1) == rows)
            continue;
        // Five pictures on 400 x 300: one column gives squares of 60, two give 100, three give
        // 133.3, four are skipped for still needing two rows, five give 80. The result is 3 x 2.
        const double square = std::min(width / columns, height / rows);
        if (square > bestSquare) {
            bestSquare = square;
            best = {columns, rows};
        }
    }
    return best;
}

QRect BatchCell(const BatchGrid& grid, QSize page, int index)
{
    const int column = index % grid.columns;
    const int row = index / grid.columns;
    // Edges are spread by whole pixels, so the cells fill the page exactly.
    const auto edge = [](int length, int parts, int at) { return int(qint64(length) * at / parts); };
    // A length of 100 in three parts has edges at 0, 33, 66 and 100, so the last cell is 34 wide.
    const int left = edge(page.width(), grid.columns, column);
    const int top = edge(page.height(), grid.rows, row);
    return QRect(left, top, edge(page.width(), grid.columns, column + 1) - left,
                 edge(page.height(), grid.rows, row + 1) - top);
}

QRect FrameInCell(const QRect& cell, QSize picture)
{
    const QRect room = cell.adjusted(BatchCellMargin, BatchCellMargin, -BatchCellMargin, -BatchCellMargin);
    // A picture without size has no proportions to divide by, so it gets the whole room.
    if (picture.isEmpty() || room.isEmpty())
        return QRect(room.topLeft(), BoundedFrameSize(room.width(), room.height()));
    // The side that limits is taken whole; the other follows the proportions.
    const bool widthLimits = qint64(room.width()) * picture.height() <= qint64(room.height()) * picture.width();
    const QSize size = widthLimits
                           ? QSize(room.width(), BoundedFrameSide(double(room.width()) * picture.height() / picture.width()))
                           : QSize(BoundedFrameSide(double(room.height()) * picture.width() / picture.height()),
                                   room.height());
    return QRect(room.left() + (room.width() - size.width()) / 2, room.top() + (room.height() - size.height()) / 2,
                 size.width(), size.height());
}
