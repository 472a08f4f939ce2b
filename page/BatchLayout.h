// Where the pictures of a batch go: pictures given together (several files
// chosen at once, named on the command line or handed over by a second start)
// are laid out across the page in an even grid, one picture a cell, in
// reading order, instead of all at one place where only the top one shows.
#pragma once

#include <QRect>
#include <QSize>

// A grid of columns x rows cells over the page.
struct BatchGrid {
    int columns = 1;
    int rows = 1;
};

// The grid for count pictures on a page of the given size in preview pixels:
// of the grids with room for all and no more columns than their rows need,
// the one whose cells hold the largest square (the pictures' proportions are
// not known before they arrive); between equals, the one with fewer columns.
// A count below one is taken as one.
[[nodiscard]] BatchGrid BatchGridFor(int count, QSize page);

// The cell at position index (reading order: left to right, then down) of
// the grid on the page; the cells share the page between them exactly.
[[nodiscard]] QRect BatchCell(const BatchGrid& grid, QSize page, int index);

// Room left free inside a cell on every side, so that neighbouring pictures
// never touch and each can still be told apart and grabbed.
inline constexpr int BatchCellMargin = 3;

// The frame of a picture of the given size in a cell: as large as the cell
// less its margin allows, in the picture's proportions, centred in the cell.
[[nodiscard]] QRect FrameInCell(const QRect& cell, QSize picture);
