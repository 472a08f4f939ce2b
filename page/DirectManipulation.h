// Rules of the mouse gestures on a picture, as plain functions.
#pragma once

#include <QSize>

// Width of the band along a picture's right and bottom edges where a press
// starts a resize instead of a move: the last 9 columns and rows.
inline constexpr int ResizeBand = 10;

// True when the point (x, y), relative to the picture's top-left corner,
// lies in the resize band of a picture of the given size.
[[nodiscard]] bool InResizeZone(int x, int y, QSize picture);

// The frame size for a resize step with the pointer at (x, y) relative to
// the frame's top-left corner, keeping the picture's proportions: the
// whole-number quotient x / y decides whether the width follows the pointer
// (and the height the width) or the height follows the pointer (and the width
// the height). A pointer at or above the frame's top, or left of it, gives
// no proportional size: the frame keeps the size it has. Either side is kept
// within BoundedFrameSize.
[[nodiscard]] QSize ResizedKeepingProportions(QSize frame, int x, int y, double widthToHeight,
                                              double heightToWidth);
