// Where a template's cells go on the paper, how a cell shows on the
// preview, and how a picture goes into its cell.
#include "packages/PictureTemplate.h"

#include "page/SlotTable.h"

#include <QtNumeric>

#include <algorithm>
#include <cmath>

namespace {

// For message text only: one decimal, so 63.46 reads as 63.5. The checks themselves compare the
// unrounded values.
QString Millimetres(double value) { return QString::number(value, 'f', 1); }

QString SizeText(const QSizeF& size)
{
    return QStringLiteral("%1 × %2 mm").arg(Millimetres(size.width()), Millimetres(size.height()));
}

QString Quoted(const QString& name) { return QStringLiteral("“%1”").arg(name); }

QString PaperText(const QString& name, const QSizeF& size)
{
    return name.isEmpty() ? SizeText(size) : QStringLiteral("%1 (%2)").arg(name, SizeText(size));
}

// Compares one way round only; PaperMismatch calls it a second time with the size transposed. Each
// side may be off by PaperTolerance, so a sheet of 209.2 × 297.5 mm still counts as A4 (210 ×
// 297).
bool SameSize(const QSizeF& a, const QSizeF& b)
{
    return std::abs(a.width() - b.width()) <= PaperTolerance && std::abs(a.height() - b.height()) <= PaperTolerance;
}

// Why the template does not go on this sheet, or nothing when it does.
QString PaperMismatch(const PictureTemplate& layout, const PackagePaper& paper)
{
    // A template for any paper has an empty paperSize, so there is nothing to compare with the
    // sheet.
    if (layout.paperSize.isEmpty())
        return {};
    const bool upright = SameSize(layout.paperSize, paper.sheet);
    const bool turned = SameSize(layout.paperSize.transposed(), paper.sheet);
    if (!upright && !turned)
        return QStringLiteral("%1 is made for %2 paper (%3); the chosen paper is %4.")
            .arg(Quoted(layout.name), layout.paper, SizeText(layout.paperSize), PaperText(paper.name, paper.sheet));
    // The sheet matches only when turned here. A grid is laid out afresh on whatever page it gets,
    // but fixed cells carry positions measured on the upright sheet and would land in the wrong
    // places.
    if (!upright && !layout.cells.empty())
        return QStringLiteral("%1 places its cells on %2 standing upright; turn the page to portrait.")
            .arg(Quoted(layout.name), layout.paper);
    return {};
}

QString Span(double from, double to)
{
    return QStringLiteral("%1 to %2 mm").arg(Millimetres(from), Millimetres(to));
}

PackageCells FixedCells(const PictureTemplate& layout, const PackagePaper& paper)
{
    // The cells are checked against the page but never moved. The first cell that fails ends the
    // check, so either every cell is returned or none is.
    const QRectF page = paper.page;
    for (const TemplateCell& cell : layout.cells) {
        const QRectF& place = cell.place;
        if (const QString fault = SmallCellFault(place.size()); !fault.isEmpty())
            return {{}, QStringLiteral("%1 has %2").arg(Quoted(layout.name), fault)};
        // The slack absorbs rounding in lengths converted from inches. With the page starting at 5
        // mm, a cell at 4.995 mm passes and one at 4.98 mm does not.
        const bool within = place.left() >= page.left() - CellSlack && place.top() >= page.top() - CellSlack
                            && place.right() <= page.right() + CellSlack
                            && place.bottom() <= page.bottom() + CellSlack;
        if (!within)
            return {{},
                    QStringLiteral("%1 has a cell off the page: it reaches from %2 across and %3 down, "
                                   "the page only from %4 across and %5 down.")
                        .arg(Quoted(layout.name), Span(place.left(), place.right()), Span(place.top(), place.bottom()),
                             Span(page.left(), page.right()), Span(page.top(), page.bottom()))};
    }
    return {layout.cells, {}};
}

// How many cells of length, gap apart, fit in room; past SlotCount it
// makes no difference how many more would, and the count stays an int.
int CellsAcross(double room, double length, double gap)
{
    // Written as a negation so that a length that is not a number gives 0 as well.
    if (!(length > 0.0))
        return 0;
    // n cells need n × length + (n − 1) × gap, hence one gap is added to the room before dividing.
    // With 200 mm of room, 35 mm cells and a 2 mm gap, 202.01 / 37 is 5.46, so 5 cells fit (183
    // mm; six would take 220). CellSlack keeps an exact fit, such as two 50 mm cells in 100 mm,
    // from being lost to rounding.
    const double across = std::floor((room + gap + CellSlack) / (length + gap));
    // The limit is applied while the value is still a double, because converting one beyond an
    // int's range is undefined. A negative result, from a page with no room, becomes 0.
    return across >= 0.0 ? int(std::min<double>(across, SlotCount)) : 0;
}

// columns x rows cells of size, gap apart, the block centred on page, the
// first count of them in reading order.
std::vector<TemplateCell> Block(const QRectF& page, QSizeF size, int columns, int rows, double gap, int count,
                                bool quarterTurn)
{
    // There is one gap fewer than there are columns. Five 35 mm columns with 2 mm gaps make 183
    // mm, which leaves 8.5 mm on either side of a page 200 mm wide.
    const double blockWidth = columns * size.width() + (columns - 1) * gap;
    const double blockHeight = rows * size.height() + (rows - 1) * gap;
    const QPointF corner(page.left() + (page.width() - blockWidth) / 2.0,
                         page.top() + (page.height() - blockHeight) / 2.0);
    std::vector<TemplateCell> cells;
    // Cells are added row by row, so when count runs out it is the last row that stays short. That
    // row still starts at the block's left edge; only the block as a whole is centred.
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns && int(cells.size()) < count; ++column)
            cells.push_back({QRectF(corner.x() + column * (size.width() + gap), corner.y() + row * (size.height() + gap),
                                    size.width(), size.height()),
                             quarterTurn});
    return cells;
}

PackageCells AsManyAsFit(const PictureTemplate& layout, const QRectF& page)
{
    const CellGrid& grid = layout.grid;
    if (const QString fault = SmallCellFault(grid.cellSize); !fault.isEmpty())
        return {{}, QStringLiteral("%1 has %2").arg(Quoted(layout.name), fault)};
    const int columns = CellsAcross(page.width(), grid.cellSize.width(), grid.gap);
    const int rows = CellsAcross(page.height(), grid.cellSize.height(), grid.gap);
    // Zero when the page is too small in either direction. It has to be ruled out before the block
    // is sized, since usedColumns is a divisor below.
    if (columns * rows == 0)
        return {{},
                QStringLiteral("%1 needs cells of %2; the page is only %3.")
                    .arg(Quoted(layout.name), SizeText(grid.cellSize), SizeText(page.size()))};
    // A count of 0 means as many as fit and can never fail this test, because at least one cell
    // fits by now.
    if (columns * rows < grid.count)
        return {{},
                QStringLiteral("%1 needs %2 cells of %3; the page, %4, holds %5.")
                    .arg(Quoted(layout.name), QString::number(grid.count), SizeText(grid.cellSize),
                         SizeText(page.size()), QString::number(columns * rows))};
    // The block holds the cells taken, so that a few cells on a large page
    // lie in its middle.
    const int count = std::min(grid.count > 0 ? grid.count : columns * rows, SlotCount);
    // With room for 5 columns and a count of 3, the block is 3 columns wide, not 5, and those
    // three cells are centred.
    const int usedColumns = std::min(columns, count);
    // Division rounded up: 7 cells in 5 columns give (7 + 4) / 5 = 2 rows. Since count is at most
    // columns × rows, this never exceeds the rows that fit.
    const int usedRows = (count + usedColumns - 1) / usedColumns;
    return {Block(page, grid.cellSize, usedColumns, usedRows, grid.gap, count, grid.quarterTurn), {}};
}

PackageCells Divided(const PictureTemplate& layout, const QRectF& page)
{
    const CellGrid& grid = layout.grid;
    // A grid built in code has not been through the parser's checks, and its columns and rows
    // default to 0. The size below divides by both.
    if (grid.columns < 1 || grid.rows < 1)
        return {{}, QStringLiteral("%1 has no cells.").arg(Quoted(layout.name))};
    int cells = 0;
    // The overflow test must come first: cells holds a usable product only when qMulOverflow
    // returns false.
    if (qMulOverflow(grid.columns, grid.rows, &cells) || cells > SlotCount)
        return {{},
                QStringLiteral("%1 has %2 × %3 cells; a page holds at most %4 pictures.")
                    .arg(Quoted(layout.name), QString::number(grid.columns), QString::number(grid.rows),
                         QString::number(SlotCount))};
    // The gaps are taken off before the page is shared out: 4 columns with 2 mm gaps on 200 mm get
    // (200 − 6) / 4 = 48.5 mm each.
    const QSizeF size((page.width() - (grid.columns - 1) * grid.gap) / grid.columns,
                      (page.height() - (grid.rows - 1) * grid.gap) / grid.rows);
    // Gaps wider than the page make the size negative, which this catches too. The message raises
    // such a size to 0 so that the user does not read of a negative cell.
    if (!SmallCellFault(size).isEmpty())
        return {{},
                QStringLiteral("%1 would make cells of %2 on a page of %3; cells must be at least %4 mm each way.")
                    .arg(Quoted(layout.name), SizeText(size.expandedTo(QSizeF(0.0, 0.0))), SizeText(page.size()),
                         Millimetres(MinimumCell))};
    // These cells and their gaps add up to the page, so centring the block puts its corner on the
    // page's corner.
    return {Block(page, size, grid.columns, grid.rows, grid.gap, cells, grid.quarterTurn), {}};
}

}  // namespace

// Returns the end of a sentence, not a whole one: callers put words such as “… has” before it.
// Keep the small first letter and the full stop when changing it.
QString SmallCellFault(const QSizeF& size)
{
    // Not a number is no size either.
    if (size.width() >= MinimumCell && size.height() >= MinimumCell)
        return {};
    return QStringLiteral("a cell of %1; cells must be at least %2 mm each way.")
        .arg(SizeText(size), Millimetres(MinimumCell));
}

// The paper is checked before any cell, so on the wrong sheet the user reads about the paper and
// not about a cell off the page. Fixed cells win over a grid if a template built in code has both.
// On success error is empty.
PackageCells CellsOnPaper(const PictureTemplate& layout, const PackagePaper& paper)
{
    if (const QString mismatch = PaperMismatch(layout, paper); !mismatch.isEmpty())
        return {{}, mismatch};
    if (!layout.cells.empty())
        return FixedCells(layout, paper);
    switch (layout.grid.kind) {
    case CellGrid::Kind::AsManyAsFit:
        return AsManyAsFit(layout, paper.page);
    case CellGrid::Kind::Divided:
        return Divided(layout, paper.page);
    case CellGrid::Kind::None:
        break;
    }
    return {{}, QStringLiteral("%1 has no cells.").arg(Quoted(layout.name))};
}

QRect CellFrame(const QRectF& cellMillimetres, const QPointF& pageOrigin, double previewScale)
{
    // Millimetres become inches and then pixels, so previewScale is in preview pixels per inch.
    const auto pixels = [previewScale](double millimetres) {
        return int(std::lround(millimetres / 25.4 * previewScale));
    };
    const int left = pixels(cellMillimetres.left() - pageOrigin.x());
    const int top = pixels(cellMillimetres.top() - pageOrigin.y());
    // The far edge is rounded by itself instead of rounding the width. At one pixel per
    // millimetre, touching cells 10.4 mm wide have edges at 0, 10, 21 and 31, so they are 10, 11
    // and 10 pixels wide with no gap. Rounded widths would all be 10 and leave a gap of one pixel.
    const int right = pixels(cellMillimetres.left() + cellMillimetres.width() - pageOrigin.x());
    const int bottom = pixels(cellMillimetres.top() + cellMillimetres.height() - pageOrigin.y());
    return QRect(left, top, right - left, bottom - top);
}

namespace {

// The height of the caption strip under a frame of that size.
int StripHeight(int width, int height) { return CaptionStrip(QRect(0, 0, width, height)).height(); }

// The tallest frame as wide as the cell whose strip still fits under it.
int FrameHeightWithStrip(int cellWidth, int cellHeight)
{
    // The strip's height is worked out from the frame above it, so the height is found by stepping
    // down from the full cell. It stops at 1 even in a cell too low for any strip.
    int height = cellHeight;
    while (height > 1 && height + StripHeight(cellWidth, height) > cellHeight)
        --height;
    return height;
}

// The largest centred part of a picture of pictureRatio (width to height)
// with frameRatio, in fractions of the picture.
QRectF CentredCrop(double pictureRatio, double frameRatio)
{
    // The picture is wider than the frame, so its sides are cut. A 3:2 picture (1.5) in a 4:5
    // frame (0.8) keeps 0.8 / 1.5 = 0.533 of its width, starting at 0.233.
    if (pictureRatio > frameRatio) {
        const double width = frameRatio / pictureRatio;
        return QRectF((1.0 - width) / 2.0, 0.0, width, 1.0);
    }
    // Otherwise top and bottom are cut: a 3:4 picture in a square frame keeps 0.75 of its height,
    // starting at 0.125. Equal proportions give the whole picture.
    const double height = pictureRatio / frameRatio;
    return QRectF(0.0, (1.0 - height) / 2.0, 1.0, height);
}

}  // namespace

FittedPicture FitIntoCell(const QRect& cell, QSizeF pictureSize, PictureFit fit, bool caption)
{
    const int cellWidth = std::max(1, cell.width());
    const int cellHeight = std::max(1, cell.height());
    const int frameHeight = caption ? FrameHeightWithStrip(cellWidth, cellHeight) : cellHeight;
    // A picture without a usable size is shown uncut: FillAndCut takes all of it, and WholePicture
    // uses the proportions of the space in the cell.
    const bool known = pictureSize.width() > 0.0 && pictureSize.height() > 0.0;

    if (fit == PictureFit::FillAndCut) {
        const QRect frame(cell.left(), cell.top(), cellWidth, frameHeight);
        const double frameRatio = double(frame.width()) / frame.height();
        const QRectF crop = known ? CentredCrop(pictureSize.width() / pictureSize.height(), frameRatio)
                                  : QRectF(0.0, 0.0, 1.0, 1.0);
        return {frame, PictureView{crop, caption}};
    }

    // The whole picture: the widest frame of its proportions whose strip
    // still fits under it in the cell, found in whole pixels.
    const double ratio = known ? pictureSize.width() / pictureSize.height() : double(cellWidth) / frameHeight;
    // At width w the picture is w / ratio high, and the strip is estimated as CaptionShare of the
    // longer side. Solving for a total of cellHeight gives the starting width. Without a caption,
    // a cell of 100 × 60 and a ratio of 1.5 give 90.
    const double widest = caption ? cellHeight / (1.0 / ratio + CaptionShare * std::max(1.0, 1.0 / ratio))
                                  : cellHeight * ratio;
    int width = std::max(1, int(std::lround(std::min<double>(cellWidth, widest))));
    int height = 1;
    int stripHeight = 0;
    // The start is only an estimate, and rounding to whole pixels can make the frame and its real
    // strip a little too high. The width is then reduced, and the height and strip are worked out
    // again from it. Width 1 ends the search in any case.
    for (;; --width) {
        height = std::max(1, int(std::lround(width / ratio)));
        stripHeight = caption ? StripHeight(width, height) : 0;
        if (width == 1 || (width <= cellWidth && height + stripHeight <= cellHeight))
            break;
    }
    // The strip counts towards the height when centring, so the picture and its caption are
    // centred as one piece.
    const QRect frame(cell.left() + (cellWidth - width) / 2, cell.top() + (cellHeight - height - stripHeight) / 2,
                      width, height);
    return {frame, PictureView{QRectF(0.0, 0.0, 1.0, 1.0), caption}};
}
