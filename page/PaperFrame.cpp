/*
 * Converts picture frames between micrometres of paper and preview pixels, inches or millimetres,
 * and keeps them within bounds. Conversions to and from the preview take their step from
 * MicrometresPerPreviewPixel, so they agree on what a pixel is worth. New paper frames pass
 * through BoundedPaperFrame, which cuts fractions off, so the conversions round first.
 */
#include "page/PaperFrame.h"

#include "page/FrameSize.h"

#include <algorithm>
#include <cmath>

namespace {

// Compared as a real number first: converting a value beyond int's range
// to int is undefined.
int BoundedPlace(double value, int farthest)
{
    // std::clamp hands a NaN back unchanged, and converting that to int would be undefined.
    if (std::isnan(value))
        return 0;
    return int(std::clamp(value, -double(farthest), double(farthest)));
}

int BoundedSide(double value)
{
    if (!(value >= 1.0))
        return 1;
    return int(std::min(value, double(LargestPaperSide)));
}

}  // namespace

double MicrometresPerPreviewPixel(double previewScale)
{
    if (!(previewScale > 0.0))
        return 1.0;
    const double micrometres = MicrometresPerInch / previewScale;
    const double whole = std::round(micrometres);
    // The tolerance grows with the value: near 500, a result within 0.0000005 becomes 500, while
    // 508.4 stays as it is.
    return std::abs(micrometres - whole) < 1e-9 * whole ? whole : micrometres;
}

QRect PreviewFrameOf(const QRect& paper, double previewScale)
{
    const double step = MicrometresPerPreviewPixel(previewScale);
    // With a step of 500, moving -750 by two pixels to 250 takes the shown place from -1 to 1.
    // std::round, which sends halves away from zero, would go from -2 to 1.
    const auto nearest = [step](int micrometres) { return std::floor(micrometres / step + 0.5); };
    return QRect(QPoint(BoundedPlace(nearest(paper.x()), LargestFrameSide),
                        BoundedPlace(nearest(paper.y()), LargestFrameSide)),
                 BoundedFrameSize(nearest(paper.width()), nearest(paper.height())));
}

QRect PaperFrameOf(const QRect& preview, double previewScale)
{
    const double step = MicrometresPerPreviewPixel(previewScale);
    return BoundedPaperFrame(std::round(preview.x() * step), std::round(preview.y() * step),
                             std::round(preview.width() * step), std::round(preview.height() * step));
}

QRect PaperFollowingPreview(const QRect& paper, const QRect& preview, double previewScale)
{
    const QRect shown = PreviewFrameOf(paper, previewScale);
    if (shown == preview)
        return paper;
    const double step = MicrometresPerPreviewPixel(previewScale);
    // At a step of 635 a place of 1000 shows at pixel 2; dragged to 5 it becomes 1000 + 3 * 635 =
    // 2905. The difference is taken in double because two far-apart ints could overflow.
    const auto place = [step](int exact, int was, int now) {
        return now == was ? double(exact) : exact + std::round((double(now) - was) * step);
    };
    // A changed side is not moved by a difference: 1000 wide, shown as 2 and resized to 5, becomes
    // 5 * 635 = 3175.
    const auto side = [step](int exact, int was, int now) {
        return now == was ? double(exact) : std::round(now * step);
    };
    return BoundedPaperFrame(place(paper.x(), shown.x(), preview.x()), place(paper.y(), shown.y(), preview.y()),
                             side(paper.width(), shown.width(), preview.width()),
                             side(paper.height(), shown.height(), preview.height()));
}

QRect BoundedPaperFrame(double left, double top, double width, double height)
{
    return QRect(BoundedPlace(left, FarthestPaperPlace), BoundedPlace(top, FarthestPaperPlace), BoundedSide(width),
                 BoundedSide(height));
}

// NaN has to be caught first, as a NaN left or top would pass the later comparisons. The limits
// themselves are allowed, and so is a side of half a micrometre, which BoundedPaperFrame raises to
// 1.
QString PaperPlaceFault(double left, double top, double width, double height)
{
    // Infinities are numbers past every bound below, and said to be so.
    if (std::isnan(left) || std::isnan(top) || std::isnan(width) || std::isnan(height))
        return QStringLiteral("has a place or size that is not a number");
    if (!(width > 0.0) || !(height > 0.0))
        return QStringLiteral("has no width or no height");
    if (width > LargestPaperSide || height > LargestPaperSide)
        return QStringLiteral("is larger than %1 km").arg(LargestPaperSide / 1'000'000'000);
    if (std::abs(left) > FarthestPaperPlace || std::abs(top) > FarthestPaperPlace)
        return QStringLiteral("lies more than %1 km off the page").arg(FarthestPaperPlace / 1'000'000'000);
    return {};
}

QRect PaperFromInches(const QRectF& inches)
{
    const auto micrometres = [](double value) { return std::round(value * MicrometresPerInch); };
    return BoundedPaperFrame(micrometres(inches.x()), micrometres(inches.y()), micrometres(inches.width()),
                             micrometres(inches.height()));
}

QRectF InchesOfPaper(const QRect& paper)
{
    return QRectF(double(paper.x()) / MicrometresPerInch, double(paper.y()) / MicrometresPerInch,
                  double(paper.width()) / MicrometresPerInch, double(paper.height()) / MicrometresPerInch);
}

double MicrometresOfUnit(double value, bool millimetres)
{
    // The result is neither rounded nor bounded: 12.5 mm gives 12500, 0.5 in gives 12700.
    return value * (millimetres ? 1000.0 : double(MicrometresPerInch));
}

double UnitOfMicrometres(double micrometres, bool millimetres)
{
    return micrometres / (millimetres ? 1000.0 : double(MicrometresPerInch));
}
