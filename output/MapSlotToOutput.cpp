/*
 * Scales rectangles from the page preview or from paper to output pixels. Both mappings scale
 * left, top, width and height separately, then add each size to its scaled origin to get the far
 * edge. They differ in rounding: preview frames are truncated, paper lengths go to the nearest
 * pixel. The two scale builders return an unset scale for unusable input, which MapPaperToOutput
 * turns into an empty rectangle.
 */
#include "output/MapSlotToOutput.h"

#include "page/PaperFrame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// value x scale / divisor, truncated toward zero, kept within int.
int ScaleTerm(int value, int scale, int divisor)
{
    // The product of two ints fits in 64 bits. Division drops the fraction toward zero: -7 * 3 / 2
    // gives -10, not -11.
    const std::int64_t scaled = std::int64_t(value) * std::int64_t(scale) / std::int64_t(divisor);
    return int(std::clamp<std::int64_t>(scaled, std::numeric_limits<int>::min(),
                                        std::numeric_limits<int>::max()));
}

// A length of paper in output pixels, the nearest, kept within int. The
// product is exact (both below 2^53) and the one division is correctly
// rounded, so a whole number of pixels comes out whole.
int PaperTerm(int micrometres, const PaperScale& scale)
{
    // For 35 mm at 600 dpi: 35000 * 600 / 25400 = 826.77, which rounds to 827.
    const double scaled = std::round(double(micrometres) * scale.pixels / scale.micrometres);
    // Clamping leaves a NaN as it is, and converting one to int is undefined.
    if (std::isnan(scaled))
        return 0;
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
    // Both sizes are divisors below.
    if (cw <= 0 || ch <= 0)
        return {};
    OutputRect mapped;
    mapped.left = ScaleTerm(frame.left(), ow, cw);
    mapped.top = ScaleTerm(frame.top(), oh, ch);
    // With 3 preview pixels over 10 output pixels, one-pixel frames at 0, 1 and 2 cover 0-3, 3-6
    // and 6-9.
    mapped.right = AddClamped(ScaleTerm(frame.width(), ow, cw), mapped.left);
    mapped.bottom = AddClamped(ScaleTerm(frame.height(), oh, ch), mapped.top);
    return mapped;
}

PaperToOutput PaperAtDpi(double dpiX, double dpiY)
{
    // Written as a negated comparison so that NaN is refused too.
    if (!(dpiX > 0.0) || !(dpiY > 0.0) || !std::isfinite(dpiX) || !std::isfinite(dpiY))
        return {};
    return {{dpiX, double(MicrometresPerInch)}, {dpiY, double(MicrometresPerInch)}};
}

PaperToOutput PreviewStretchedOver(QSize panel, double previewScale, QSize output)
{
    if (panel.isEmpty() || output.isEmpty())
        return {};
    // One step serves both axes, yet each axis keeps its own ratio, so an output of other
    // proportions stretches the page.
    const double step = MicrometresPerPreviewPixel(previewScale);
    return {{double(output.width()), panel.width() * step}, {double(output.height()), panel.height() * step}};
}

OutputRect MapPaperToOutput(const QRect& paper, const PaperToOutput& scale, const QRect& previewFrame, QSize panel,
                            QSize output)
{
    if (!scale.IsSet())
        return {};
    OutputRect mapped;
    mapped.left = PaperTerm(paper.left(), scale.x);
    mapped.top = PaperTerm(paper.top(), scale.y);
    mapped.right = AddClamped(PaperTerm(paper.width(), scale.x), mapped.left);
    mapped.bottom = AddClamped(PaperTerm(paper.height(), scale.y), mapped.top);
    // The sum is formed in 64 bits so that it cannot overflow. The edge is only ever moved
    // outward: with an output 4000 wide, 3992 becomes 4000, while 4010 stays.
    if (std::int64_t(previewFrame.left()) + previewFrame.width() >= panel.width())
        mapped.right = std::max(mapped.right, output.width());
    if (std::int64_t(previewFrame.top()) + previewFrame.height() >= panel.height())
        mapped.bottom = std::max(mapped.bottom, output.height());
    return mapped;
}
