/*
 * Pairs cells with pictures by index and decides for each pair whether the picture turns, by
 * comparing how the two stand. Only proportions matter here; sizes are never scaled.
 */
#include "packages/PackagePage.h"

#include <algorithm>

namespace {

enum class Standing { Portrait, Landscape, Square };

template <typename Size>
Standing StandingOf(const Size& size)
{
    // The comparison is exact, so a cell of 50 x 50.1 mm counts as Portrait and can turn a wide
    // picture.
    if (size.width() == size.height())
        return Standing::Square;
    return size.width() < size.height() ? Standing::Portrait : Standing::Landscape;
}

bool TurnsInto(const TemplateCell& cell, QSize picture)
{
    const Standing pictureStands = StandingOf(picture);
    const Standing cellStands = StandingOf(cell.place.size());
    return cell.quarterTurn && pictureStands != Standing::Square && cellStands != Standing::Square &&
           pictureStands != cellStands;
}

}  // namespace

std::vector<CellTaken> AssignCells(const std::vector<TemplateCell>& cells, const std::vector<QSize>& pictures,
                                   PackageFill fill)
{
    std::vector<CellTaken> taken;
    // Without this, filling every cell with one picture would read pictures[0] from an empty list.
    if (pictures.empty())
        return taken;
    // In order, 5 cells and 3 pictures give 3 entries.
    const std::size_t count =
        fill == PackageFill::OnePictureManyTimes ? cells.size() : std::min(cells.size(), pictures.size());
    for (std::size_t index = 0; index < count; ++index) {
        const int picture = fill == PackageFill::OnePictureManyTimes ? 0 : int(index);
        taken.push_back({int(index), picture, TurnsInto(cells[index], pictures[std::size_t(picture)])});
    }
    return taken;
}

QSize SizeInCell(QSize picture, bool turned) { return turned ? picture.transposed() : picture; }
