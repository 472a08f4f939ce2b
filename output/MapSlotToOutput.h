// Where a picture of the page preview lands on an output surface (the
// printer's printable area or the page bitmap).
#pragma once

#include <QRect>
#include <QSize>
#include <QSizeF>

// A rectangle given by its edges; right and bottom lie just outside it.
struct OutputRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    [[nodiscard]] int width() const { return right - left; }
    [[nodiscard]] int height() const { return bottom - top; }
    [[nodiscard]] QRect toRect() const { return QRect(left, top, width(), height()); }
    friend bool operator==(const OutputRect&, const OutputRect&) = default;
};

// Maps a frame in preview pixels, on a page preview of cw x ch, onto an
// output surface of ow x oh pixels. Each of the four terms is a product
// divided with truncation toward zero, on its own: a picture's output width
// depends only on its preview width, never on where it stands, so two
// pictures that touch on the preview may meet with a one-pixel gap or
// overlap. The products are formed wide enough never to overflow; results
// beyond the integer range are clamped. An empty preview maps to nothing.
[[nodiscard]] OutputRect MapSlotToOutput(const QRect& frame, int cw, int ch, int ow, int oh);

// Maps a frame in preview pixels onto an output of output pixels by the
// preview's own scale: extent is the output's size in preview pixels, not
// rounded (its inches times the preview pixels per inch), and panel the
// preview as shown, extent cut to whole pixels. Stretching frames over the
// panel instead would print each a little larger than its size in the
// preview's unit, by up to a few printer pixels, and further off the
// further right or down it stands; over the extent a frame of 35 mm prints
// 35 mm wide wherever it is. Each term is truncated toward zero on its own,
// as in MapSlotToOutput. An edge that reaches the panel's right or bottom
// edge reaches the output's, as the preview shows it: the panel's last
// pixel stands for the sliver of the page past it. An empty extent maps to
// nothing.
[[nodiscard]] OutputRect MapFrameOverExtent(const QRect& frame, QSizeF extent, QSize panel, QSize output);
