// Where a picture sits on paper, and the preview pixels that show it.
//
// A frame's place and size are held in micrometres of paper, measured from
// the printable area's top-left corner. A micrometre is finer than any
// printer's pixel (25 400 dpi), and both display units are whole numbers of
// it: an inch is 25 400, a millimetre 1 000, and a preview pixel 635 in
// inches (0.025 in) or 500 in millimetres (0.5 mm). So a size typed in
// either unit, a template's cell and a preview-pixel step are all exact, and
// switching the unit leaves every printed size as it was.
//
// The preview's pixels are derived from the paper for drawing and
// hit-testing through PreviewFrameOf alone.
#pragma once

#include <QRect>
#include <QRectF>
#include <QString>

inline constexpr int MicrometresPerInch = 25400;

// A side of a frame on paper is kept within 1 micrometre and 1 km, a place
// within a kilometre of the page: any sum of the two still fits an int.
inline constexpr int LargestPaperSide = 1'000'000'000;
inline constexpr int FarthestPaperPlace = 1'000'000'000;

// The micrometres of paper one preview pixel stands for at previewScale
// preview pixels per inch (635 in inches, 500 in millimetres). A scale
// that gives a whole number to within rounding gives that whole number, so
// that preview-pixel steps stay exact.
[[nodiscard]] double MicrometresPerPreviewPixel(double previewScale);

// The frame on paper as preview pixels at previewScale: each value the
// nearest preview pixel (halves up, so that a move by a whole number of
// preview pixels moves the preview by exactly that many); each side at
// least 1 and within LargestFrameSide.
[[nodiscard]] QRect PreviewFrameOf(const QRect& paper, double previewScale);

// A frame in preview pixels at previewScale as a frame on paper, exactly.
[[nodiscard]] QRect PaperFrameOf(const QRect& preview, double previewScale);

// The frame on paper after the preview frame that shows paper became
// preview: what did not change in the preview (place or size) keeps its
// exact value, a place moves by the preview's step, and a size that
// changed is the preview's size on paper.
[[nodiscard]] QRect PaperFollowingPreview(const QRect& paper, const QRect& preview, double previewScale);

// A frame of the given sides on paper kept within the bounds above; a side
// that is not a number gives 1 micrometre.
[[nodiscard]] QRect BoundedPaperFrame(double left, double top, double width, double height);

// What is wrong with a place on paper read from a file, in micrometres, in
// the user's words after "the picture ...": not a number, no width or
// height, larger than any paper, or too far off the page; "" when it can
// be a frame's.
[[nodiscard]] QString PaperPlaceFault(double left, double top, double width, double height);

// A place on paper in inches, as a layout file holds it, in micrometres,
// rounded to the nearest, and back.
[[nodiscard]] QRect PaperFromInches(const QRectF& inches);
[[nodiscard]] QRectF InchesOfPaper(const QRect& paper);

// A length in the display unit (millimetres or inches) in micrometres, and
// back.
[[nodiscard]] double MicrometresOfUnit(double value, bool millimetres);
[[nodiscard]] double UnitOfMicrometres(double micrometres, bool millimetres);
