// An image whose rows cost memory only once they are written, so that a
// band of a very large picture can be drawn through the same painter call
// as the whole picture, at the same coordinates and with the same sampling.
#pragma once

#include <QImage>
#include <QSize>

// An RGB32 image of size whose pixel memory is reserved but not yet taken:
// each row takes memory when it is first written, unwritten rows read as
// black, and everything is given back when the last copy of the image goes.
// A null image when the address space cannot be had.
[[nodiscard]] QImage SparseImage(QSize size);
