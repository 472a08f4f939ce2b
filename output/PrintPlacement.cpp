/*
 * Works out where a picture's rectangle lies on paper by noting which sides reach a bleed edge,
 * then scaling and shifting all four, and last pushing the noted sides past the output.
 */
#include "output/PrintPlacement.h"

#include <algorithm>
#include <cmath>

namespace {

int Calibrated(int coordinate, double scale, double offset)
{
    // Rounds to the nearest pixel: 100 at scale 1.02 and offset -0.4 is 101.6 and gives 102.
    return int(std::lround(coordinate * scale + offset));
}

}  // namespace

OutputRect PlaceOnPrint(const OutputRect& mapped, QSize outputSize, const PrintPlacement& placement)
{
    // Whether a picture reaches an edge is what the user laid out, so it is
    // asked before the calibration moves it.
    const bool left = mapped.left <= 0 && placement.bleedEdges.testFlag(Qt::LeftEdge);
    const bool top = mapped.top <= 0 && placement.bleedEdges.testFlag(Qt::TopEdge);
    const bool right = mapped.right >= outputSize.width() && placement.bleedEdges.testFlag(Qt::RightEdge);
    const bool bottom = mapped.bottom >= outputSize.height() && placement.bleedEdges.testFlag(Qt::BottomEdge);

    OutputRect placed{Calibrated(mapped.left, placement.scaleX, placement.offsetX),
                      Calibrated(mapped.top, placement.scaleY, placement.offsetY),
                      Calibrated(mapped.right, placement.scaleX, placement.offsetX),
                      Calibrated(mapped.bottom, placement.scaleY, placement.offsetY)};
    // A negative overspray counts as none, so it cannot pull a side inwards.
    const int overspray = std::max(placement.overspray, 0);
    // The calibration may have moved the side inwards, so the overspray starts from the output's
    // edge at the latest. With left 0, offset 5 and overspray 10 the side lands at -10, not -5.
    if (left)
        placed.left = std::min(placed.left, 0) - overspray;
    if (top)
        placed.top = std::min(placed.top, 0) - overspray;
    if (right)
        placed.right = std::max(placed.right, outputSize.width()) + overspray;
    if (bottom)
        placed.bottom = std::max(placed.bottom, outputSize.height()) + overspray;
    return placed;
}
