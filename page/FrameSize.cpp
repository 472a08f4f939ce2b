#include "page/FrameSize.h"

#include <cmath>

int BoundedFrameSide(double side)
{
    // Compared as a real number first: converting a value beyond int's range
    // to int is undefined.
    if (!(side >= 1.0))
        return 1;
    if (side >= double(LargestFrameSide))
        return LargestFrameSide;
    return static_cast<int>(side);
}

QSize BoundedFrameSize(double width, double height)
{
    return QSize(BoundedFrameSide(width), BoundedFrameSide(height));
}
