// Which picture goes into which cell of a picture package, and where it
// then stands on the page: plain rules, apart from the window that makes
// the page of them.
#pragma once

#include "packages/PictureTemplate.h"

#include <QRect>
#include <QSize>
#include <QSizeF>
#include <vector>

// One cell taken: the cell, the picture that goes into it (an index into
// the pictures offered), and whether it goes in turned a quarter clockwise
// to stand as the cell does.
struct CellTaken {
    int cell = 0;
    int picture = 0;
    bool turned = false;

    bool operator==(const CellTaken&) const = default;
};

// The cells the pictures of the given sizes (standing as placed) take.
// OnePictureManyTimes: the first picture goes into every cell.
// PicturesInOrder: the n-th picture into the n-th cell, as far as both go;
// cells left over stay empty and pictures left over take none. A picture
// turns where its cell allows it and it stands the other way than the cell
// (a square stands both ways and never turns).
[[nodiscard]] std::vector<CellTaken> AssignCells(const std::vector<TemplateCell>& cells,
                                                 const std::vector<QSize>& pictures, PackageFill fill);

// A picture's size once it stands as its cell has it.
[[nodiscard]] QSize SizeInCell(QSize picture, bool turned);
