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

// How many output pixels a length of paper covers on one axis: pixels per
// that many micrometres, kept as the two numbers rather than their
// quotient, so that a length that covers a whole number of pixels maps to
// exactly that number.
struct PaperScale {
    double pixels = 0.0;
    double micrometres = 0.0;
};

struct PaperToOutput {
    PaperScale x;
    PaperScale y;

    [[nodiscard]] bool IsSet() const { return x.micrometres > 0.0 && y.micrometres > 0.0; }
};

// Paper on an output of dpiX x dpiY pixels per inch: a print.
[[nodiscard]] PaperToOutput PaperAtDpi(double dpiX, double dpiY);

// Paper as the page preview of panel preview pixels at previewScale shows
// it, stretched over an output of output pixels: a page bitmap of a size
// the user chose.
[[nodiscard]] PaperToOutput PreviewStretchedOver(QSize panel, double previewScale, QSize output);

// Maps a frame on paper (micrometres from the printable area's top-left
// corner) onto an output: each of the four terms (left, top, width,
// height) is the nearest output pixel of its paper length, on its own, so
// that pictures of one size print at one size wherever they stand, and a
// length set exactly (a 35 mm cell at 600 dpi: 826.77 pixels) prints at its
// nearest pixel rather than a pixel short. An edge whose preview frame
// (previewFrame on a preview of panel) reaches the panel's right or bottom
// edge reaches the output's, as the preview shows it: the panel's last
// pixel stands for the sliver of the page past it. Without a scale it maps
// to nothing; results beyond the integer range are clamped.
[[nodiscard]] OutputRect MapPaperToOutput(const QRect& paper, const PaperToOutput& scale, const QRect& previewFrame,
                                          QSize panel, QSize output);
