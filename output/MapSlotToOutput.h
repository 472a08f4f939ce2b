// Where a picture of the page preview lands on an output surface (the
// printer's printable area or the page bitmap).
#pragma once

#include <QRect>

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
