/*
 * Lays out and draws the printer calibration page and delivers it as image bands.
 * LayOutCalibrationPage fixes the ruler depth, line width, squares and text area in pixels, and
 * DrawCalibrationPage only reads that layout, so the same page can be drawn again and again.
 * MakeCalibrationPage relies on this: it draws the whole page once per band, shifted so that one
 * strip shows. The ruler code reckons in distances along and in from an edge, which RulerPiece
 * turns into page rectangles.
 */
#include "output/CalibrationPage.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// The rulers' breadth, and where their middle line runs: millimetre ticks
// reach out from it towards the paper's edge, inch ticks in towards the
// page, each with room for its numbers beyond the longest tick.
constexpr double RulerMillimetres = 14.0;
constexpr double MiddleMillimetres = 7.0;
// With half a millimetre of space and a number this has to stay within MiddleMillimetres: 3.5 +
// 0.5 + 2.5 is 6.5 of the 7 mm on either side of the middle line.
constexpr double LongestTickMillimetres = 3.5;
constexpr double NumberMillimetres = 2.5;
constexpr double GapMillimetres = 3.0;
// The text goes below the squares when this much is left there, else
// beside them when that is wider than TextWidthMillimetres.
constexpr double TextMillimetres = 10.0;
constexpr double TextWidthMillimetres = 40.0;
constexpr double TextSizeMillimetres = 2.4;

// Tenths of a millimetre, so 35 is 3.5 mm; it has to agree with LongestTickMillimetres, from which
// the numbers' place is reckoned. The coarsest division is tested first, as its multiples pass the
// finer tests too.
int MillimetreTickReach(int millimetre)
{
    if (millimetre % 10 == 0)
        return 35;
    return millimetre % 5 == 0 ? 25 : 15;
}

int SixteenthTickReach(int sixteenth)
{
    if (sixteenth % 16 == 0)
        return 35;
    if (sixteenth % 8 == 0)
        return 28;
    if (sixteenth % 4 == 0)
        return 20;
    return sixteenth % 2 == 0 ? 15 : 10;
}

QFont PageFont(int dpi, double millimetres)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // At least 1, because Qt refuses a pixel size of zero or less.
    font.setPixelSize(std::max(1, PixelsOfLength(millimetres, dpi)));
    // Black on white, as a printer makes it: no grey edges.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

struct SquareSize {
    double millimetres;
    const char* caption;
};

// A pair of squares one under the other, or side by side, inside room;
// nothing when neither way fits.
std::vector<CalibrationSquare> PlacePair(const SquareSize& first, const SquareSize& second, const QRect& room,
                                         int dpi, int gap)
{
    const int a = PixelsOfLength(first.millimetres, dpi);
    const int b = PixelsOfLength(second.millimetres, dpi);
    std::vector<CalibrationSquare> squares;
    const auto square = [&](const SquareSize& size, int x, int y, int side) {
        squares.push_back({QRect(x, y, side, side), size.millimetres, QString::fromLatin1(size.caption)});
    };
    // One under the other is tried first. At 300 dpi the 100 mm and 4 in squares are 1181 and 1200
    // pixels with a gap of 35, so they need 2416 one way and 1200 the other.
    if (a + gap + b <= room.height() && std::max(a, b) <= room.width()) {
        square(first, room.left() + (room.width() - a) / 2, room.top(), a);
        square(second, room.left() + (room.width() - b) / 2, room.top() + a + gap, b);
    } else if (a + gap + b <= room.width() && std::max(a, b) <= room.height()) {
        const int left = room.left() + (room.width() - a - gap - b) / 2;
        square(first, left, room.top(), a);
        square(second, left + a + gap, room.top(), b);
    }
    return squares;
}

int EdgeLength(RulerEdge edge, QSize pageSize)
{
    return edge == RulerEdge::Top || edge == RulerEdge::Bottom ? pageSize.width() : pageSize.height();
}

void DrawTicks(QPainter& painter, const CalibrationLayout& layout, RulerEdge edge, RulerUnit unit)
{
    const int dpi = layout.dpi;
    const int width = layout.markWidth;
    const int middle = PixelsOfLength(MiddleMillimetres, dpi);
    const int edgeLength = EdgeLength(edge, layout.pageSize);
    const bool outward = unit == RulerUnit::Millimetres;
    const int numberDepth = PixelsOfLength(NumberMillimetres, dpi);
    // At 300 dpi the middle line is 83 pixels in, the longest tick with its space takes 47 and a
    // number 30, so millimetre numbers start 6 pixels from the edge and inch numbers 130.
    const int numberAcross = outward ? middle - PixelsOfLength(LongestTickMillimetres + 0.5, dpi) - numberDepth
                                     : middle + PixelsOfLength(LongestTickMillimetres + 0.5, dpi);
    const int numberLength = PixelsOfLength(8, dpi);
    // The ends are left to the rulers of the neighbouring edges. Positions still count from the
    // edge's first pixel, so the first millimetre tick at 300 dpi is the one for 14 mm, at pixel
    // 165.
    for (const RulerTick& tick : RulerTicks(unit, dpi, layout.rulerDepth, edgeLength - 1 - layout.rulerDepth)) {
        // Both kinds of tick include the middle pixel, hence reach + 1: with middle 83 and reach
        // 41, millimetre ticks cover 42 to 83 and inch ticks 83 to 124.
        const int across = outward ? middle - tick.reach : middle;
        painter.fillRect(RulerPiece(edge, layout.pageSize, tick.position - width / 2, width, across, tick.reach + 1),
                         Qt::black);
        if (tick.number < 0)
            continue;
        const QRect box = RulerPiece(edge, layout.pageSize, tick.position - numberLength / 2, numberLength,
                                     numberAcross, numberDepth);
        const QString number = QString::number(tick.number);
        if (edge == RulerEdge::Top || edge == RulerEdge::Bottom) {
            painter.drawText(box, Qt::AlignCenter, number);
            continue;
        }
        // Numbers along a side read along it, turned as the ruler is.
        painter.save();
        // The origin moves to the box's centre before the turn, so the text's rectangle is centred
        // on zero with width and height swapped. Without save and restore the turns would add up.
        painter.translate(box.center());
        painter.rotate(edge == RulerEdge::Left ? -90 : 90);
        painter.drawText(QRect(-box.height() / 2, -box.width() / 2, box.height(), box.width()), Qt::AlignCenter,
                         number);
        painter.restore();
    }
}

void DrawRuler(QPainter& painter, const CalibrationLayout& layout, RulerEdge edge)
{
    const int width = layout.markWidth;
    const int middle = PixelsOfLength(MiddleMillimetres, layout.dpi);
    const int edgeLength = EdgeLength(edge, layout.pageSize);
    painter.fillRect(RulerPiece(edge, layout.pageSize, layout.rulerDepth, edgeLength - 2 * layout.rulerDepth,
                                middle - width / 2, width),
                     Qt::black);
    DrawTicks(painter, layout, edge, RulerUnit::Millimetres);
    DrawTicks(painter, layout, edge, RulerUnit::Inches);
}

// A cross centred on the corner's pixel; only the quarter on the printable
// area shows, its lines on the area's outermost rows and columns.
void DrawCornerMarks(QPainter& painter, const CalibrationLayout& layout)
{
    const int arm = layout.rulerDepth;
    const int width = layout.markWidth;
    const int right = layout.pageSize.width() - 1;
    const int bottom = layout.pageSize.height() - 1;
    for (const QPoint corner : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)}) {
        painter.fillRect(QRect(corner.x() - arm, corner.y() - width / 2, 2 * arm + 1, width), Qt::black);
        painter.fillRect(QRect(corner.x() - width / 2, corner.y() - arm, width, 2 * arm + 1), Qt::black);
    }
}

void DrawSquare(QPainter& painter, const CalibrationSquare& square)
{
    // One pixel wide, inside the outline's rectangle, so that its outer
    // edges are the square's length apart.
    const QRect& outline = square.outline;
    painter.fillRect(QRect(outline.left(), outline.top(), outline.width(), 1), Qt::black);
    // QRect's bottom() and right() are the last row and column inside it, so a 1181 pixel square
    // runs from offset 0 to 1180.
    painter.fillRect(QRect(outline.left(), outline.bottom(), outline.width(), 1), Qt::black);
    painter.fillRect(QRect(outline.left(), outline.top(), 1, outline.height()), Qt::black);
    painter.fillRect(QRect(outline.right(), outline.top(), 1, outline.height()), Qt::black);
    painter.drawText(outline, Qt::AlignCenter, square.caption);
}

}  // namespace

int PixelsOfLength(double millimetres, int dpi)
{
    return int(std::lround(millimetres / MillimetresPerInch * dpi));
}

int MarkWidth(int dpi)
{
    return 2 * (dpi / 508) + 1;
}

std::vector<RulerTick> RulerTicks(RulerUnit unit, int dpi, int first, int last)
{
    std::vector<RulerTick> ticks;
    for (int step = 0;; ++step) {
        const bool millimetres = unit == RulerUnit::Millimetres;
        // Rounded from the step itself, not added up, so errors do not grow: at 300 dpi 10 mm is
        // pixel 118, where ten steps of 12 would reach 120. dpi must be positive, as the loop ends
        // only when a position passes last.
        const int position = millimetres ? PixelsOfLength(step, dpi) : int(std::lround(step * dpi / 16.0));
        if (position > last)
            break;
        if (position < first)
            continue;
        const int reachTenths = millimetres ? MillimetreTickReach(step) : SixteenthTickReach(step);
        const bool numbered = millimetres ? step % 10 == 0 : step % 16 == 0;
        ticks.push_back({position, PixelsOfLength(reachTenths / 10.0, dpi),
                         numbered ? (millimetres ? step : step / 16) : -1});
    }
    return ticks;
}

// Measuring in from the edge mirrors the bottom and right sides: on a page 3508 pixels high, a
// piece 83 in and 42 deep covers rows 3383 to 3424, the latter 83 above the last row.
QRect RulerPiece(RulerEdge edge, QSize pageSize, int along, int length, int across, int depth)
{
    switch (edge) {
    case RulerEdge::Top:
        return QRect(along, across, length, depth);
    case RulerEdge::Bottom:
        return QRect(along, pageSize.height() - across - depth, length, depth);
    case RulerEdge::Left:
        return QRect(across, along, depth, length);
    case RulerEdge::Right:
        return QRect(pageSize.width() - across - depth, along, depth, length);
    }
    return {};
}

CalibrationLayout LayOutCalibrationPage(QSize pageSize, int dpi)
{
    CalibrationLayout layout;
    layout.pageSize = pageSize;
    layout.dpi = dpi;
    layout.rulerDepth = PixelsOfLength(RulerMillimetres, dpi);
    layout.markWidth = MarkWidth(dpi);
    const int gap = PixelsOfLength(GapMillimetres, dpi);
    const int inset = layout.rulerDepth + gap;
    const QRect room(inset, inset, pageSize.width() - 2 * inset, pageSize.height() - 2 * inset);
    // With no room inside the rulers, squares and textArea stay empty and the page has only rulers
    // and corner marks.
    if (room.isEmpty())
        return layout;

    const SquareSize large[] = {{100.0, "100 mm"}, {4 * MillimetresPerInch, "4 in"}};
    const SquareSize small[] = {{50.0, "50 mm"}, {2 * MillimetresPerInch, "2 in"}};
    // A small pair is preferred to a single large square. A 1200 x 1800 pixel page at 300 dpi
    // leaves 800 x 1400, too little for the large pair's 2416 pixels but enough for 591 + 35 + 600
    // = 1226.
    layout.squares = PlacePair(large[0], large[1], room, dpi, gap);
    if (layout.squares.empty())
        layout.squares = PlacePair(small[0], small[1], room, dpi, gap);
    // Places at most one square, the first in this order that fits both ways; when none does, the
    // text gets the whole room.
    if (layout.squares.empty())
        for (const SquareSize& size : {large[0], large[1], small[0], small[1]}) {
            const int side = PixelsOfLength(size.millimetres, dpi);
            if (side <= room.width() && side <= room.height()) {
                layout.squares.push_back({QRect(room.left() + (room.width() - side) / 2, room.top(), side, side),
                                          size.millimetres, QString::fromLatin1(size.caption)});
                break;
            }
        }

    // The text takes what the squares leave: below them, or beside them
    // on a page too short for it below.
    QRect squares;
    for (const CalibrationSquare& square : layout.squares)
        squares |= square.outline;
    if (squares.isEmpty()) {
        layout.textArea = room;
        return layout;
    }
    const QRect below(QPoint(room.left(), squares.bottom() + 1 + gap), room.bottomRight());
    const QRect beside(QPoint(squares.right() + 1 + gap, room.top()), room.bottomRight());
    // On the 1200 x 1800 page 139 rows are left below, more than the 118 of 10 mm, so the text
    // goes there. A shorter strip below is still used when the space beside is too narrow.
    if (below.height() < PixelsOfLength(TextMillimetres, dpi) &&
        beside.width() >= PixelsOfLength(TextWidthMillimetres, dpi))
        layout.textArea = beside;
    else if (!below.isEmpty())
        layout.textArea = below;
    return layout;
}

QStringList CalibrationPageLines(const CalibrationPageText& text, int dpi)
{
    // The four strings go into one arg call, which fills all places at once, so a percent sign in
    // a printer's name is not taken for a place marker.
    return {
        QStringLiteral("Zolleta calibration page: %1, paper %2, %3 dpi, %4")
            .arg(text.printer, text.paper, QString::number(dpi), text.date.toString(Qt::ISODate)),
        QStringLiteral("Measure the sides of a square, and how far the top-left corner mark lies from the "
                       "paper's left and top edges (it should be %1 mm and %2 mm); type them in File > "
                       "Calibrate Printer.")
            .arg(text.leftMarginMillimetres, 0, 'f', 1)
            .arg(text.topMarginMillimetres, 0, 'f', 1),
        QStringLiteral("The rulers count from the corner marks: millimetres on their outer side, sixteenths "
                       "of an inch on their inner side."),
    };
}

// Leaves the background alone: the caller has to make it white first, as MakeCalibrationPage does.
void DrawCalibrationPage(QPainter& painter, const CalibrationLayout& layout, const QStringList& lines)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setPen(Qt::black);
    // DrawTicks and DrawSquare write in the painter's current font, so the number size is set
    // before the rulers and the text size before the squares.
    painter.setFont(PageFont(layout.dpi, NumberMillimetres));
    for (const RulerEdge edge : {RulerEdge::Top, RulerEdge::Bottom, RulerEdge::Left, RulerEdge::Right})
        DrawRuler(painter, layout, edge);
    DrawCornerMarks(painter, layout);
    painter.setFont(PageFont(layout.dpi, TextSizeMillimetres));
    for (const CalibrationSquare& square : layout.squares)
        DrawSquare(painter, square);
    painter.save();
    // Cuts off text too long for its area; intersecting keeps any clip the painter already has.
    painter.setClipRect(layout.textArea, Qt::IntersectClip);
    painter.drawText(layout.textArea, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     lines.join(QLatin1Char('\n')));
    painter.restore();
}

OutputResult MakeCalibrationPage(const CalibrationLayout& layout, const QStringList& lines, const BandSink& sink,
                                 const OutputProgress& progress, qint64 bandBytes)
{
    const int width = layout.pageSize.width();
    const int height = layout.pageSize.height();
    const qint64 bytesPerRow = qint64(width) * 4;
    // As many rows as bandBytes holds, but at least one and at most the page: 2480 pixels make
    // 9920 bytes a row, so 1048576 bytes give 105 rows. The inner max calls keep the divisor and
    // the upper limit positive.
    const int bandRows = int(std::clamp<qint64>(bandBytes / std::max<qint64>(bytesPerRow, 1), 1, std::max(height, 1)));
    QImage band(width, bandRows, QImage::Format_RGB32);
    if (band.isNull())
        return {OutputOutcome::Failed, QStringLiteral("There is not enough memory to draw the calibration page.")};
    for (int top = 0; top < height; top += bandRows) {
        const int rows = std::min(bandRows, height - top);
        // The last band may be shorter: a view of its first rows.
        QImage view(band.bits(), width, rows, band.bytesPerLine(), QImage::Format_RGB32);
        // The same memory serves every band, so the marks of the one before must be wiped, and
        // sink must be done with the pixels when it returns.
        view.fill(Qt::white);
        {
            // This scope ends the painter before sink gets the image. The shift puts page row top
            // on the band's row 0.
            QPainter painter(&view);
            painter.translate(0, -top);
            DrawCalibrationPage(painter, layout, lines);
        }
        QString error;
        if (!sink(view, error))
            return {OutputOutcome::Failed, error};
        // Rows are reported only once sink has taken them; stopping after the last band still
        // gives Cancelled.
        if (progress && !progress(top + rows, height))
            return {OutputOutcome::Cancelled, QString()};
    }
    return {OutputOutcome::Written, QString()};
}
