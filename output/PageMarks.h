// What the page carries besides its pictures, drawn at the output's
// resolution: the captions under the pictures and, when chosen, the cut
// marks at their corners.
#pragma once

#include "output/PagePictures.h"

#include <QImage>
#include <QRect>
#include <QRgb>
#include <vector>

// One colour laid on the page over area: everywhere, or, with a coverage
// mask, on each pixel as much as the mask says (a caption's letters).
struct PageMark {
    // Cut marks lie under the pictures, so that a neighbour a little
    // nearer than a mark's length hides the part that runs into it;
    // captions lie over them, as the last thing on the page.
    enum class Layer { UnderPictures, OverPictures };

    QRect area;  // output pixels; the part off the output is left out
    QRgb colour = 0xff000000u;
    QImage coverage;  // Format_Alpha8 of area's size; null: all of area
    Layer layer = Layer::OverPictures;
};

// The cut marks' measures: each begins this far from its picture's corner
// and runs this far on, this thick.
inline constexpr double CutMarkGapMillimetres = 1.0;
inline constexpr double CutMarkLengthMillimetres = 3.0;
inline constexpr double CutMarkThicknessMillimetres = 0.1;

// The eight cut marks of a picture covering picture on an output of dpi
// pixels per inch: at each corner two lines, each going on from one of the
// corner's edges outwards, along the edge's outermost row or column of
// the picture, so that a cut along the mark's outer side is the picture's
// edge. Gap and length are rounded to whole pixels, the thickness too but
// at least 1. Top left first, then top right, bottom left, bottom right;
// at each corner the horizontal mark first.
[[nodiscard]] std::vector<QRect> CutMarkRects(const QRect& picture, int dpi);

// The marks of the pictures of plans on an output of outputSize pixels at
// dpi: the cut marks (black) when cutMarks is set, and the caption of each
// plan that has one, in the part of CaptionStrip of its placed rectangle
// that lies on the output, written by DrawCaption. Captions are written
// here, on the calling thread.
[[nodiscard]] std::vector<PageMark> PageMarksOf(const std::vector<PiecePlan>& plans, QSize outputSize, int dpi,
                                                bool cutMarks);
