// Pictures given together are laid out across the page: every count from 1
// to 64 on a portrait and a landscape page gets a grid with a cell for each
// picture, no empty row, cells in reading order that share the page without
// overlapping, and frames that keep the picture's proportions inside them.
#include "page/BatchLayout.h"

#include <gtest/gtest.h>

namespace {

struct Page {
    const char* name;
    QSize size;
};

// Letter paper's printable area at the preview's 40 pixels an inch, and
// turned; and a page far smaller than the pictures' cells would like.
const Page Pages[] = {{"portrait", QSize(320, 424)}, {"landscape", QSize(424, 320)}, {"tiny", QSize(40, 30)}};

class BatchGrids : public testing::TestWithParam<Page> {};

TEST_P(BatchGrids, EveryCountGetsACellEachInReadingOrderWithoutOverlap)
{
    const QSize page = GetParam().size;
    const QRect whole(QPoint(0, 0), page);
    for (int count = 1; count <= 64; ++count) {
        SCOPED_TRACE(testing::Message() << count << " pictures");
        const BatchGrid grid = BatchGridFor(count, page);
        ASSERT_GE(grid.columns * grid.rows, count);
        EXPECT_LT(grid.columns * (grid.rows - 1), count) << "a row is left empty";
        EXPECT_LT((grid.columns - 1) * grid.rows, count) << "a column is left empty";

        std::vector<QRect> cells;
        for (int index = 0; index < count; ++index)
            cells.push_back(BatchCell(grid, page, index));
        for (int index = 0; index < count; ++index) {
            EXPECT_TRUE(whole.contains(cells[index])) << "cell " << index << " leaves the page";
            if (index > 0) {
                // Reading order: right of the one before, or on the next row.
                const QRect before = cells[index - 1];
                EXPECT_TRUE((cells[index].top() == before.top() && cells[index].left() > before.left()) ||
                            cells[index].top() > before.top())
                    << "cell " << index;
            }
            for (int other = 0; other < index; ++other)
                EXPECT_FALSE(cells[index].intersects(cells[other])) << "cells " << other << " and " << index;
        }
    }
}

TEST_P(BatchGrids, FramesKeepTheirProportionsInsideTheirCells)
{
    const QSize page = GetParam().size;
    const QSize pictures[] = {QSize(6000, 4000), QSize(4000, 6000), QSize(500, 500), QSize(12000, 100)};
    for (int count : {2, 12, 64}) {
        const BatchGrid grid = BatchGridFor(count, page);
        for (int index = 0; index < count; ++index) {
            const QRect cell = BatchCell(grid, page, index);
            for (const QSize picture : pictures) {
                const QRect frame = FrameInCell(cell, picture);
                SCOPED_TRACE(testing::Message() << count << " pictures, cell " << index << ", picture " << picture.width()
                                                << " x " << picture.height());
                EXPECT_GE(frame.width(), 1);
                EXPECT_GE(frame.height(), 1);
                if (cell.width() <= 2 * BatchCellMargin || cell.height() <= 2 * BatchCellMargin)
                    continue;
                EXPECT_TRUE(cell.contains(frame));
                // One side fills the cell less its margins; the other is
                // within a pixel of the picture's proportions.
                const QRect room = cell.adjusted(BatchCellMargin, BatchCellMargin, -BatchCellMargin, -BatchCellMargin);
                EXPECT_TRUE(frame.width() == room.width() || frame.height() == room.height());
                const double ratio = double(picture.width()) / picture.height();
                if (frame.width() == room.width())
                    EXPECT_NEAR(frame.height(), std::max(1.0, frame.width() / ratio), 1.0);
                else
                    EXPECT_NEAR(frame.width(), std::max(1.0, frame.height() * ratio), 1.0);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, BatchGrids, testing::ValuesIn(Pages),
                         [](const testing::TestParamInfo<Page>& info) { return std::string(info.param.name); });

TEST(BatchGrid, FollowsTheShapeOfThePage)
{
    struct Case {
        int count;
        QSize page;
        int columns;
        int rows;
    };
    const Case cases[] = {
        {1, QSize(320, 424), 1, 1},  {2, QSize(320, 424), 1, 2},  {2, QSize(424, 320), 2, 1},
        {12, QSize(320, 424), 3, 4}, {12, QSize(424, 320), 4, 3}, {20, QSize(320, 424), 4, 5},
        {64, QSize(320, 424), 7, 10}, {64, QSize(424, 320), 10, 7}, {0, QSize(320, 424), 1, 1},
    };
    for (const Case& c : cases) {
        const BatchGrid grid = BatchGridFor(c.count, c.page);
        EXPECT_EQ(grid.columns, c.columns) << c.count << " on " << c.page.width() << " x " << c.page.height();
        EXPECT_EQ(grid.rows, c.rows) << c.count << " on " << c.page.width() << " x " << c.page.height();
    }
}

}  // namespace
