#include "output/PrintPlacement.h"

#include <algorithm>
#include <cmath>

namespace {

int Calibrated(int coordinate, double scale, double offset)
{
    // Rounds to the nearest pixel: 100 at scale 1.02 and offset -0.4 is 101.6 and gives 102.
    return int(std::lround(coordinate * scale + offset));
}

// A side's length calibrated on its own, so that pictures of one size print
// at one size wherever they stand, as they map.
int CalibratedEnd(int start, int calibratedStart, int end, double scale)
{
    return calibratedStart + int(std::lround((double(end) - start) * scale));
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

    OutputRect placed;
    placed.left = Calibrated(mapped.left, placement.scaleX, placement.offsetX);
    placed.top = Calibrated(mapped.top, placement.scaleY, placement.offsetY);
    placed.right = CalibratedEnd(mapped.left, placed.left, mapped.right, placement.scaleX);
    placed.bottom = CalibratedEnd(mapped.top, placed.top, mapped.bottom, placement.scaleY);
    const int overspray = std::max(placement.overspray, 0);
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
