// The size a picture frame may have: a widget cannot be larger than
// QWIDGETSIZE_MAX, and a frame with an empty side cannot be clicked again.
#pragma once

#include <QSize>

// The largest side a frame may have.
inline constexpr int LargestFrameSide = 16777215;  // QWIDGETSIZE_MAX

// One side given in preview pixels as a real number: truncated toward zero,
// then kept between 1 and LargestFrameSide (a number that is not a number
// gives 1).
[[nodiscard]] int BoundedFrameSide(double side);

// A frame size of two such sides.
[[nodiscard]] QSize BoundedFrameSize(double width, double height);
