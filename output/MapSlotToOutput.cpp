#include "output/MapSlotToOutput.h"

#include <algorithm>
#include <cmath>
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

// value x scale / extent, truncated toward zero, kept within int.
int ScaleTermOverExtent(int value, int scale, double extent)
{
    const double scaled = std::trunc(double(value) * double(scale) / extent);
    return int(std::clamp<double>(scaled, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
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
    mapped.right = AddClamped(ScaleTerm(frame.width(), ow, cw), mapped.left);
    mapped.bottom = AddClamped(ScaleTerm(frame.height(), oh, ch), mapped.top);
    return mapped;
}

OutputRect MapFrameOverExtent(const QRect& frame, QSizeF extent, QSize panel, QSize output)
{
    if (!(extent.width() > 0.0) || !(extent.height() > 0.0))
        return {};
    OutputRect mapped;
    mapped.left = ScaleTermOverExtent(frame.left(), output.width(), extent.width());
    mapped.top = ScaleTermOverExtent(frame.top(), output.height(), extent.height());
    mapped.right = AddClamped(ScaleTermOverExtent(frame.width(), output.width(), extent.width()), mapped.left);
    mapped.bottom = AddClamped(ScaleTermOverExtent(frame.height(), output.height(), extent.height()), mapped.top);
    if (std::int64_t(frame.left()) + frame.width() >= panel.width())
        mapped.right = std::max(mapped.right, output.width());
    if (std::int64_t(frame.top()) + frame.height() >= panel.height())
        mapped.bottom = std::max(mapped.bottom, output.height());
    return mapped;
}
