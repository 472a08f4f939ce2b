/*
 * Scales a preview rectangle to output pixels: ScaleTerm scales position and size separately, and
 * AddClamped joins them into the far edges, both in 64 bits before clamping to int.
 */
#include "output/MapSlotToOutput.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// value x scale / divisor, truncated toward zero, kept within int.
int ScaleTerm(int value, int scale, int divisor)
{
    const std::int64_t scaled = std::int64_t(value) * std::int64_t(scale) / std::int64_t(divisor);
    return int(std::clamp<std::int64_t>(scaled, std::numeric_limits<int>::min(),
                                        std::numeric_limits<int>::max()));
}

int AddClamped(int a, int b)
{
    return int(std::clamp<std::int64_t>(std::int64_t(a) + b, std::numeric_limits<int>::min(),
                                        std::numeric_limits<int>::max()));
}

}  // namespace

OutputRect MapSlotToOutput(const QRect& frame, int cw, int ch, int ow, int oh)
{
    if (cw <= 0 || ch <= 0)
        return {};
    OutputRect mapped;
    mapped.left = ScaleTerm(frame.left(), ow, cw);
    mapped.top = ScaleTerm(frame.top(), oh, ch);
    // The scaled width is added to the scaled left, instead of scaling the right edge. With ow 25
    // and cw 10, a frame at 1 of width 1 covers 2 to 4, while its neighbour at 2 starts at 5.
    mapped.right = AddClamped(ScaleTerm(frame.width(), ow, cw), mapped.left);
    mapped.bottom = AddClamped(ScaleTerm(frame.height(), oh, ch), mapped.top);
    return mapped;
}
