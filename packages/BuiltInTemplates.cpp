// The picture packages that come with the program. Each is one that a
// template file could describe too, so that a user can start from the
// text of one (TemplateText) to make a template of their own.
#include "packages/PictureTemplate.h"

namespace {

double Inches(double inches) { return inches * 25.4; }

PictureTemplate AsManyAsFit(const QString& name, QSizeF cellSize, double gap, bool quarterTurn, int count = 0)
{
    PictureTemplate layout;
    layout.name = name;
    layout.grid.kind = CellGrid::Kind::AsManyAsFit;
    layout.grid.cellSize = cellSize;
    layout.grid.gap = gap;
    layout.grid.count = count;
    layout.grid.quarterTurn = quarterTurn;
    layout.fill = PackageFill::OnePictureManyTimes;
    layout.fit = PictureFit::FillAndCut;
    return layout;
}

// One 7 x 5 in print across the top of a Letter sheet, half an inch down,
// and two 3.5 x 5 in prints under it as wide together: all three within
// the quarter-inch margins of most printers, cut apart along two lines.
PictureTemplate FiveBySevenAndTwo()
{
    PictureTemplate layout;
    layout.name = QStringLiteral("One 5 × 7 in and two 3.5 × 5 in (Letter)");
    layout.paper = QStringLiteral("Letter");
    layout.paperSize = PaperSizeNamed(layout.paper).value_or(QSizeF());
    const double left = (8.5 - 7.0) / 2.0;
    layout.cells = {
        {QRectF(Inches(left), Inches(0.5), Inches(7.0), Inches(5.0)), true},
        {QRectF(Inches(left), Inches(5.5), Inches(3.5), Inches(5.0)), true},
        {QRectF(Inches(left + 3.5), Inches(5.5), Inches(3.5), Inches(5.0)), true},
    };
    layout.fill = PackageFill::OnePictureManyTimes;
    layout.fit = PictureFit::FillAndCut;
    return layout;
}

PictureTemplate ContactSheet(int columns, int rows)
{
    PictureTemplate layout;
    layout.name = QStringLiteral("Contact sheet %1 × %2").arg(columns).arg(rows);
    layout.grid.kind = CellGrid::Kind::Divided;
    layout.grid.columns = columns;
    layout.grid.rows = rows;
    layout.grid.gap = 3.0;
    layout.fill = PackageFill::PicturesInOrder;
    layout.fit = PictureFit::WholePicture;
    layout.captions = true;
    return layout;
}

}  // namespace

std::vector<PictureTemplate> BuiltInTemplates()
{
    return {
        AsManyAsFit(QStringLiteral("ID photos 35 × 45 mm"), QSizeF(35.0, 45.0), 2.0, false),
        AsManyAsFit(QStringLiteral("US passport 2 × 2 in"), QSizeF(50.8, 50.8), 2.0, false),
        AsManyAsFit(QStringLiteral("Wallet prints 2.5 × 3.5 in"), QSizeF(63.5, 88.9), 2.0, true),
        FiveBySevenAndTwo(),
        // Touching, so that one cut parts two prints.
        AsManyAsFit(QStringLiteral("Four 4 × 6 in (A3, Tabloid)"), QSizeF(Inches(4.0), Inches(6.0)), 0.0, true, 4),
        ContactSheet(4, 5),
        ContactSheet(5, 7),
        ContactSheet(8, 8),
    };
}
