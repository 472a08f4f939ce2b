// The calibration page: rulers along the printable area's edges in
// millimetres and inches, squares of known size and marks at the corners,
// drawn at the printer's own resolution so that each length is exact to the
// printer pixel. The user measures it with a ruler; what the printer made of
// it says how to make prints true to size. The page itself is never
// calibrated: it measures the printer as it is.
#pragma once

#include "output/PageOutput.h"

#include <QDate>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

class QPainter;

inline constexpr double MillimetresPerInch = 25.4;

// The pixels a length spans at dpi: round(millimetres / 25.4 * dpi).
[[nodiscard]] int PixelsOfLength(double millimetres, int dpi);

// The lines of the page are this many pixels wide (odd, so that a line is
// centred on the pixel it marks): one at 300 dpi, three from 508 dpi up,
// so that they stay visible on paper.
[[nodiscard]] int MarkWidth(int dpi);

enum class RulerEdge { Top, Bottom, Left, Right };
enum class RulerUnit { Millimetres, Inches };

// One tick of a ruler: at position pixels from the printable area's left
// (top and bottom rulers) or top edge (side rulers), reach pixels long from
// the ruler's middle line, numbered with number units, or -1 when it has no
// number.
struct RulerTick {
    int position = 0;
    int reach = 0;
    int number = -1;
    bool operator==(const RulerTick&) const = default;
};

// The ticks of a ruler between first and last (pixels along its edge):
// every millimetre (longer every 5, numbered every 10), or every 1/16 inch
// (longer every 1/8, 1/4 and 1/2, numbered every inch).
[[nodiscard]] std::vector<RulerTick> RulerTicks(RulerUnit unit, int dpi, int first, int last);

// The rectangle of pixels a ruler's piece covers on a page of pageSize:
// along and across its edge, from along to along + length and from across
// pixels in from the edge, depth pixels further in.
[[nodiscard]] QRect RulerPiece(RulerEdge edge, QSize pageSize, int along, int length, int across, int depth);

// A square of known size: its outline's outer edges are exactly the
// square's length apart, in pixels.
struct CalibrationSquare {
    QRect outline;
    double millimetres = 0;
    QString caption;
};

struct CalibrationLayout {
    QSize pageSize;        // the printable area, in output pixels
    int dpi = 300;
    int rulerDepth = 0;    // how far each ruler reaches in from its edge
    int markWidth = 1;
    QRect textArea;        // empty when there is no room for text
    std::vector<CalibrationSquare> squares;
};

// Where everything goes on a printable area of pageSize pixels at dpi: the
// rulers round the edges; inside them the 100 mm and 4 in squares, one
// under the other or side by side as they fit; the text in what is left
// below or beside them (none on a page too small for it). Squares that do
// not fit give way to ones half their size (50 mm, 2 in), so that small
// papers can be measured too.
[[nodiscard]] CalibrationLayout LayOutCalibrationPage(QSize pageSize, int dpi);

// What the page says of itself.
struct CalibrationPageText {
    QString printer;
    QString paper;
    QDate date;
    double leftMarginMillimetres = 0;
    double topMarginMillimetres = 0;
};

[[nodiscard]] QStringList CalibrationPageLines(const CalibrationPageText& text, int dpi);

// Draws the page in black on white without smoothing, whole, onto painter
// (which may show only a band of it).
void DrawCalibrationPage(QPainter& painter, const CalibrationLayout& layout, const QStringList& lines);

// Draws the page band by band from the top into sink, telling progress
// (which may stop it) after each band.
[[nodiscard]] OutputResult MakeCalibrationPage(const CalibrationLayout& layout, const QStringList& lines,
                                               const BandSink& sink, const OutputProgress& progress = {},
                                               qint64 bandBytes = DefaultBandBytes);
