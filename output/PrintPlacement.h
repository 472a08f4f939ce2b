// How the printed page is fitted to the printer on paper, past what the
// preview shows: the calibration that makes printed lengths true, and the
// overspray that carries pictures at a borderless edge past the paper's
// edge.
#pragma once

#include "output/MapSlotToOutput.h"

#include <QSize>
#include <Qt>

struct PrintPlacement {
    // The calibration, in output pixels: a point x of the output is printed
    // at x * scale + offset. A printer that prints 100 mm as 98 mm needs a
    // scale of 100 / 98; one that prints 1 mm too far right an offset of
    // -1 mm.
    double scaleX = 1.0;
    double scaleY = 1.0;
    double offsetX = 0.0;
    double offsetY = 0.0;
    // The output's edges that are the paper's own (a borderless page), and
    // how far, in output pixels, a picture that reaches one of them is
    // carried past it, so that a sheet fed a little askew shows no white
    // hairline.
    Qt::Edges bleedEdges;
    int overspray = 0;

    [[nodiscard]] bool IsIdentity() const
    {
        return scaleX == 1.0 && scaleY == 1.0 && offsetX == 0.0 && offsetY == 0.0 &&
               (bleedEdges == Qt::Edges() || overspray == 0);
    }
};

// Where a picture mapped to mapped on an output of outputSize pixels is
// printed: calibrated (its place, and its width and height each on their
// own, so that one size prints at one size), and each side that reaches a
// bleed edge carried past it by the overspray.
[[nodiscard]] OutputRect PlaceOnPrint(const OutputRect& mapped, QSize outputSize, const PrintPlacement& placement);
