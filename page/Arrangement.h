// Rules of the arrangement commands, as plain functions.
#pragma once

#include "store/StoredPicture.h"

#include <QPoint>
#include <QSize>

class PictureStore;
class QWidget;

// The grid line nearest to value for lines every spacing pixels from 0:
// halves go up, and a negative value never moves away from zero by more than
// it must (15 gives 20, 14 gives 10, -7 gives 0, -13 gives -10 for spacing 10).
[[nodiscard]] int AlignedToGrid(int value, int spacing);

// The top-left corner that centres a frame on the page; a frame larger than
// the page overhangs on both sides, the odd pixel at the right or bottom.
[[nodiscard]] QPoint CentredOnPage(QSize frame, QSize page);

// The frame size that zooms a picture of the given proportions to the page:
// the width fills the page when the height it gives still fits, otherwise the
// height fills the page. Only the picture's own ratios are used, so a frame
// squeezed to no width or height zooms like any other. The size stays within
// BoundedFrameSize.
[[nodiscard]] QSize ZoomedToPage(QSize page, double widthToHeight, double heightToWidth);

// The picture turned a quarter clockwise: the same original with one turn
// more, its size transposed, its screen copy turned alike in a new file of
// the store and its origin counting the turn; null when the screen copy
// cannot be written.
[[nodiscard]] StoredPictureRef TurnedPicture(PictureStore& store, const StoredPictureRef& before);
