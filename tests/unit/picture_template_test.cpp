// The rules of picture packages: the cells of every built-in template on
// common papers, cells turned into preview frames, pictures fitted into
// cells, the template file format (its errors and its round trip) and the
// folder of the user's templates.
#include "packages/PictureTemplate.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cctype>
#include <ostream>

// gtest finds a PrintTo through the namespace of the printed type. Qt's classes live in the global
// one, so these overloads stand outside the unnamed namespace below; inside it they would not be
// found for QString, QRect or QRectF.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QRect& r, std::ostream* out)
{
    *out << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}
inline void PrintTo(const QRectF& r, std::ostream* out)
{
    *out << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

namespace {

// Millimetres in an inch. Papers, cells and gaps are held in millimetres throughout, so a size
// given in inches is multiplied by this.
constexpr double Inch = 25.4;

// A sheet with the same margin on every side.
PackagePaper Paper(const char* name, double width, double height, double margin)
{
    // The margin comes off both sides: A4 with 6.35 mm leaves a page of 210 - 12.7 = 197.3 by 297
    // - 12.7 = 284.3 mm, the size that the error for four 4 × 6 in cells on A4 quotes.
    return {QString::fromUtf8(name), QSizeF(width, height),
            QRectF(margin, margin, width - 2 * margin, height - 2 * margin)};
}

const PackagePaper A4 = Paper("A4", 210.0, 297.0, 6.35);
const PackagePaper Letter = Paper("Letter", 8.5 * Inch, 11.0 * Inch, 0.25 * Inch);
const PackagePaper FourBySix = Paper("4x6", 4.0 * Inch, 6.0 * Inch, 9.0 / 72.0 * Inch);  // 3.75 x 5.75 in page
const PackagePaper A3 = Paper("A3", 297.0, 420.0, 6.35);
const PackagePaper Tabloid = Paper("Tabloid", 11.0 * Inch, 17.0 * Inch, 0.25 * Inch);

// Finds a built-in template by its exact name and returns a copy of it.
PictureTemplate BuiltIn(const QString& name)
{
    for (const PictureTemplate& layout : BuiltInTemplates())
        if (layout.name == name)
            return layout;
    // ADD_FAILURE rather than FAIL, since FAIL returns without a value and this function must
    // return one. The calling test is marked as failed but runs on with an empty template.
    ADD_FAILURE() << "no built-in template " << name.toStdString();
    return {};
}

TEST(BuiltInTemplates, NamesInOrder)
{
    // The order is compared as well as the spelling. Other tests look templates up by these names
    // through BuiltIn, so a renamed template has to be changed there too.
    QStringList names;
    for (const PictureTemplate& layout : BuiltInTemplates())
        names << layout.name;
    EXPECT_EQ(names, (QStringList{"ID photos 35 × 45 mm", "US passport 2 × 2 in", "Wallet prints 2.5 × 3.5 in",
                                  "One 5 × 7 in and two 3.5 × 5 in (Letter)", "Four 4 × 6 in (A3, Tabloid)",
                                  "Contact sheet 4 × 5", "Contact sheet 5 × 7", "Contact sheet 8 × 8"}));
}

// One template on one paper, with either the number of cells it gives there or the reason it gives
// none.
struct PaperCase {
    const char* layout;
    PackagePaper paper;
    int cells;            // 0: the template does not fit
    const char* because;  // a part of the error when it does not
};
// Lies in the same namespace as PaperCase so that gtest finds it, and makes a failing parameter
// readable as template, paper and sheet size in millimetres.
void PrintTo(const PaperCase& test, std::ostream* out)
{
    *out << test.layout << " on " << test.paper.name.toStdString() << " " << test.paper.sheet.width() << " x "
         << test.paper.sheet.height() << " mm";
}

class CellsOnPaperTest : public ::testing::TestWithParam<PaperCase> {};

// Runs once for each PaperCase of the table below. A row with cells must have them inside the page
// and apart from one another; a row with 0 must have an error that names the template.
TEST_P(CellsOnPaperTest, CellsLieOnThePageOrTheErrorSaysWhy)
{
    const PaperCase& test = GetParam();
    const PackageCells placed = CellsOnPaper(BuiltIn(QString::fromUtf8(test.layout)), test.paper);
    // Stops here on a wrong count and shows the error text, which tells why cells are missing. The
    // cast keeps the comparison between two ints.
    ASSERT_EQ(int(placed.cells.size()), test.cells) << placed.error.toStdString();
    if (test.cells == 0) {
        EXPECT_TRUE(placed.error.contains(QString::fromUtf8(test.because))) << placed.error.toStdString();
        // The message opens with the template's name in curly quotes, so the user can tell which
        // template was refused.
        EXPECT_TRUE(placed.error.startsWith(QStringLiteral("“") + QString::fromUtf8(test.layout) + "”"));
        return;
    }
    EXPECT_TRUE(placed.error.isEmpty());
    // Within the page, none overlapping another.
    const QRectF page = test.paper.page.adjusted(-CellSlack, -CellSlack, CellSlack, CellSlack);
    // The page was widened by CellSlack on each side, so a cell lying on the margin does not fail
    // over a rounding error in the last digits.
    for (size_t one = 0; one < placed.cells.size(); ++one) {
        EXPECT_TRUE(page.contains(placed.cells[one].place)) << one;
        // Starting at one + 1 compares each pair once. The first cell is shrunk by 0.001 mm a side
        // because cells may share an edge: in the Letter template the lower left cell ends at 0.75
        // + 3.5 = 4.25 in, just where its neighbour starts.
        for (size_t other = one + 1; other < placed.cells.size(); ++other)
            EXPECT_FALSE(placed.cells[one].place.adjusted(0.001, 0.001, -0.001, -0.001)
                             .intersects(placed.cells[other].place))
                << one << " and " << other;
    }
}

// Margins: A4 and A3 a quarter inch, Letter and Tabloid a quarter inch,
// 4 x 6 in 9 pt.
INSTANTIATE_TEST_SUITE_P(
    BuiltIns, CellsOnPaperTest,
    ::testing::Values(PaperCase{"ID photos 35 × 45 mm", A4, 30, ""},
                      PaperCase{"ID photos 35 × 45 mm", Letter, 25, ""},
                      PaperCase{"ID photos 35 × 45 mm", FourBySix, 6, ""},
                      PaperCase{"US passport 2 × 2 in", A4, 15, ""},
                      PaperCase{"US passport 2 × 2 in", Letter, 15, ""},
                      PaperCase{"US passport 2 × 2 in", FourBySix, 2, ""},
                      PaperCase{"Wallet prints 2.5 × 3.5 in", A4, 9, ""},
                      PaperCase{"Wallet prints 2.5 × 3.5 in", Letter, 6, ""},
                      PaperCase{"Wallet prints 2.5 × 3.5 in", FourBySix, 1, ""},
                      PaperCase{"One 5 × 7 in and two 3.5 × 5 in (Letter)", Letter, 3, ""},
                      PaperCase{"One 5 × 7 in and two 3.5 × 5 in (Letter)", A4, 0,
                                "is made for Letter paper (215.9 × 279.4 mm); the chosen paper is A4 (210.0 × 297.0 mm)"},
                      PaperCase{"One 5 × 7 in and two 3.5 × 5 in (Letter)", FourBySix, 0, "is made for Letter"},
                      // Landscape Letter is Letter, but the cells are placed upright.
                      PaperCase{"One 5 × 7 in and two 3.5 × 5 in (Letter)",
                                Paper("Letter", 11.0 * Inch, 8.5 * Inch, 0.25 * Inch), 0, "turn the page to portrait"},
                      // Wide margins push the cells off the page.
                      PaperCase{"One 5 × 7 in and two 3.5 × 5 in (Letter)", Paper("Letter", 8.5 * Inch, 11.0 * Inch, Inch),
                                0, "has a cell off the page"},
                      PaperCase{"Four 4 × 6 in (A3, Tabloid)", A3, 4, ""},
                      PaperCase{"Four 4 × 6 in (A3, Tabloid)", Tabloid, 4, ""},
                      // Landscape A3 holds them in one row.
                      PaperCase{"Four 4 × 6 in (A3, Tabloid)", Paper("A3", 420.0, 297.0, 6.35), 4, ""},
                      PaperCase{"Four 4 × 6 in (A3, Tabloid)", A4, 0,
                                "needs 4 cells of 101.6 × 152.4 mm; the page, 197.3 × 284.3 mm, holds 1"},
                      PaperCase{"Four 4 × 6 in (A3, Tabloid)", Letter, 0, "holds 2"},
                      PaperCase{"Four 4 × 6 in (A3, Tabloid)", FourBySix, 0,
                                "needs cells of 101.6 × 152.4 mm; the page is only 95.3 × 146.0 mm"},
                      PaperCase{"Contact sheet 4 × 5", A4, 20, ""},
                      PaperCase{"Contact sheet 5 × 7", Letter, 35, ""},
                      PaperCase{"Contact sheet 8 × 8", A4, 64, ""},
                      PaperCase{"Contact sheet 8 × 8", FourBySix, 64, ""},
                      PaperCase{"Contact sheet 8 × 8", Paper("tiny", 60.0, 80.0, 0.0), 0,
                                "would make cells of 4.9 × 7.4 mm"}));

// With a 2 mm gap two columns take 35 + 2 + 35 = 72 mm of 95.25, and three rows take 3 × 45 + 2 ×
// 2 = 139 mm of 146.05. A third column would need 109 mm and a fourth row 186 mm.
TEST(CellsOnPaper, IdPhotosOnFourBySixAreTwoByThreeCentred)
{
    const PackageCells placed = CellsOnPaper(BuiltIn(QStringLiteral("ID photos 35 × 45 mm")), FourBySix);
    // An ASSERT, since the loop below indexes six cells and would read past the end of a shorter
    // list.
    ASSERT_EQ(placed.cells.size(), 6u);
    // The 72 x 139 mm block in the middle of the 95.25 x 146.05 mm page.
    const double left = FourBySix.page.left() + (FourBySix.page.width() - 72.0) / 2.0;
    const double top = FourBySix.page.top() + (FourBySix.page.height() - 139.0) / 2.0;
    // Cells are numbered along the row first, then down. The steps are a cell and its gap: 35 + 2
    // = 37 across, 45 + 2 = 47 and 94 down.
    const std::vector<QPointF> corners = {{left, top},         {left + 37, top},      {left, top + 47},
                                          {left + 37, top + 47}, {left, top + 94}, {left + 37, top + 94}};
    for (size_t index = 0; index < corners.size(); ++index) {
        // Compared with a tolerance because the corners here are worked out separately, and two
        // ways of adding the same doubles may differ in the last bits.
        EXPECT_NEAR(placed.cells[index].place.left(), corners[index].x(), 1e-9) << index;
        EXPECT_NEAR(placed.cells[index].place.top(), corners[index].y(), 1e-9) << index;
        EXPECT_EQ(placed.cells[index].place.size(), QSizeF(35.0, 45.0));
        EXPECT_FALSE(placed.cells[index].quarterTurn);
    }
}

// The count, not the page, is the limit here: three 50 mm cells with 10 mm gaps would fit across
// 200 mm, but two are asked for, and those two are centred as a block.
TEST(CellsOnPaper, AFewCellsLieInTheMiddleOfALargePage)
{
    PictureTemplate two;
    two.name = QStringLiteral("Two");
    // The values go by position: kind, cell size, columns, rows, gap, count, quarter turn. Columns
    // and rows stay 0 for AsManyAsFit, which works them out from the page.
    two.grid = {CellGrid::Kind::AsManyAsFit, QSizeF(50.0, 50.0), 0, 0, 10.0, 2, true};
    const PackageCells placed = CellsOnPaper(two, Paper("", 200.0, 200.0, 0.0));
    ASSERT_EQ(placed.cells.size(), 2u);
    // The row is 50 + 10 + 50 = 110 mm wide, so it starts at (200 - 110) / 2 = 45 and the second
    // cell at 45 + 60 = 105. One row of 50 mm starts at (200 - 50) / 2 = 75 from the top.
    EXPECT_EQ(placed.cells[0].place, QRectF(45.0, 75.0, 50.0, 50.0));
    EXPECT_EQ(placed.cells[1].place, QRectF(105.0, 75.0, 50.0, 50.0));
    // The turn is set once on the grid and has to reach the cells made from it.
    EXPECT_TRUE(placed.cells[1].quarterTurn);
}

// Pins the slack for fixed cells from both sides: 0.005 mm past the page is accepted, 0.02 mm is
// refused.
TEST(CellsOnPaper, FixedCellsMayTouchThePageEdgeAndNoMore)
{
    PictureTemplate edge;
    edge.name = QStringLiteral("Edge");
    const PackagePaper paper = Paper("", 100.0, 100.0, 5.0);
    // The page runs from 5 to 95 mm. This cell runs from 4.995 to 4.995 + 90.01 = 95.005, so it
    // passes both side edges by 0.005 mm.
    edge.cells = {{QRectF(4.995, 5.0, 90.01, 90.0), false}};
    EXPECT_EQ(CellsOnPaper(edge, paper).cells.size(), 1u);
    // Now the left edge is 0.02 mm outside, although the right one, at 94.98, is inside. One edge
    // too far out is enough to refuse the template.
    edge.cells = {{QRectF(4.98, 5.0, 90.0, 90.0), false}};
    EXPECT_TRUE(CellsOnPaper(edge, paper).cells.empty());
    // With neither cells nor a grid there is nothing to place, and that has a message of its own
    // instead of an empty result without a word.
    edge.cells.clear();
    EXPECT_EQ(CellsOnPaper(edge, paper).error, QStringLiteral("“Edge” has no cells."));
}

// Templates made in code go through the same bounds as those read from a
// file: every kind of cell at least MinimumCell, counts that cannot
// overflow.
TEST(CellsOnPaper, HostileGridsAndCellsAreRefusedSayingWhy)
{
    // Builds a grid template from the values that vary between rows. The fixed cell needs a
    // template of its own below, as it has no grid.
    const auto grid = [](CellGrid::Kind kind, QSizeF size, int columns, int rows, double gap, int count) {
        PictureTemplate layout;
        layout.name = QStringLiteral("Hostile");
        layout.grid = {kind, size, columns, rows, gap, count, false};
        return layout;
    };
    // One side far too small is enough, even with the other at 45 mm. Messages give one decimal,
    // so 0.0001 mm reads as 0.0.
    PictureTemplate tinyFixed;
    tinyFixed.name = QStringLiteral("Hostile");
    tinyFixed.cells = {{QRectF(10.0, 10.0, 0.0001, 45.0), false}};
    // The sizes include NaN, for which every ordered comparison is false, so a plain "smaller than
    // the minimum" check would let it pass. 65536 × 65536 is 2 to the 32nd, which is 0 when cut to
    // 32 bits and would look like fewer than 64 cells. Eight columns with 30 mm gaps need 7 × 30 =
    // 210 mm for the gaps alone, more than the 197.3 mm page, so the cells would have a negative
    // width.
    const struct {
        PictureTemplate layout;
        const char* because;
    } rows[] = {
        {grid(CellGrid::Kind::AsManyAsFit, QSizeF(0.0001, 0.0001), 0, 0, 0.0, 0), "at least 5.0 mm each way"},
        {grid(CellGrid::Kind::AsManyAsFit, QSizeF(1e-300, 1e-300), 0, 0, 0.0, 0), "at least 5.0 mm each way"},
        {grid(CellGrid::Kind::AsManyAsFit, QSizeF(qQNaN(), 45.0), 0, 0, 0.0, 0), "at least 5.0 mm each way"},
        {grid(CellGrid::Kind::Divided, QSizeF(), 65536, 65536, 0.0, 0), "65536 × 65536 cells; a page holds at most 64"},
        {grid(CellGrid::Kind::Divided, QSizeF(), 2147483647, 2, 0.0, 0), "a page holds at most 64"},
        {grid(CellGrid::Kind::Divided, QSizeF(), 8, 8, 30.0, 0), "cells must be at least 5.0 mm each way"},
        {tinyFixed, "a cell of 0.0 × 45.0 mm; cells must be at least 5.0 mm each way"},
    };
    for (const auto& row : rows) {
        const PackageCells placed = CellsOnPaper(row.layout, A4);
        // No cells may come back beside an error: a caller sees either a full set or a reason.
        EXPECT_TRUE(placed.cells.empty()) << row.because;
        EXPECT_TRUE(placed.error.contains(QString::fromUtf8(row.because))) << placed.error.toStdString();
    }
    // 5 mm cells as many as fit on A4 stop at the page's 64 pictures.
    EXPECT_EQ(CellsOnPaper(grid(CellGrid::Kind::AsManyAsFit, QSizeF(5.0, 5.0), 0, 0, 0.0, 0), A4).cells.size(), 64u);
}

TEST(CellFrame, EachEdgeRoundedToThePreviewPixel)
{
    // Millimetres on the preview: 50.8 pixels an inch, half a millimetre each.
    EXPECT_EQ(CellFrame(QRectF(0, 0, 35, 45), QPointF(0, 0), 50.8), QRect(0, 0, 70, 90));
    // At 2 pixels a millimetre the left edge is (10 - 3.175) × 2 = 13.65, rounded to 14, and the
    // right one (45 - 3.175) × 2 = 83.65, rounded to 84. The width is the difference of the
    // rounded edges, 70.
    EXPECT_EQ(CellFrame(QRectF(10, 10, 35, 45), QPointF(3.175, 3.175), 50.8), QRect(14, 14, 70, 90));
    // Inches: 40 pixels an inch.
    EXPECT_EQ(CellFrame(QRectF(50.8, 25.4, 50.8, 50.8), QPointF(25.4, 0), 40.0), QRect(40, 40, 80, 80));
    // Cells a millimetre wide side by side: 1.57 pixels each, so their
    // widths differ, but each starts where the one before ends.
    QRect before = CellFrame(QRectF(0, 0, 1, 1), QPointF(0, 0), 40.0);
    // The edges fall at 0, 1.57, 3.15, 4.72 and so on, rounded to 0, 2, 3, 5, which gives widths
    // of 2, 1, 2. Rounding the width by itself would make all of them 2 and let neighbours
    // overlap.
    for (int index = 1; index < 10; ++index) {
        const QRect cell = CellFrame(QRectF(index, 0, 1, 1), QPointF(0, 0), 40.0);
        // left + width, not right(): for a QRect right() is the last pixel inside, one less than
        // where the next cell starts.
        EXPECT_EQ(cell.left(), before.left() + before.width()) << index;
        EXPECT_GE(cell.width(), 1);
        EXPECT_LE(cell.width(), 2);
        before = cell;
    }
}

// The cell and the frame are in preview pixels and the picture in its own pixels. The crop is a
// part of the picture from 0 to 1, so QRectF(0, 0, 1, 1) is the whole of it.
struct FitCase {
    const char* what;
    QRect cell;
    QSizeF picture;
    PictureFit fit;
    bool caption;
    QRect frame;
    QRectF crop;
};

class FitIntoCellTest : public ::testing::TestWithParam<FitCase> {};

// Checks the worked numbers of each row, then two rules that hold whatever the numbers are:
// nothing leaves the cell, and the picture is not stretched.
TEST_P(FitIntoCellTest, FrameAndCropKeepThePictureInItsCell)
{
    const FitCase& test = GetParam();
    const FittedPicture fitted = FitIntoCell(test.cell, test.picture, test.fit, test.caption);
    // Frames are whole pixels and must match exactly; the crop is a fraction and gets a small
    // tolerance.
    EXPECT_EQ(fitted.frame, test.frame);
    EXPECT_NEAR(fitted.view.crop.x(), test.crop.x(), 1e-4);
    EXPECT_NEAR(fitted.view.crop.y(), test.crop.y(), 1e-4);
    EXPECT_NEAR(fitted.view.crop.width(), test.crop.width(), 1e-4);
    EXPECT_NEAR(fitted.view.crop.height(), test.crop.height(), 1e-4);
    EXPECT_EQ(fitted.view.caption, test.caption);
    // The caption strip lies outside the frame, so the two are joined before asking whether the
    // cell holds them.
    const QRect block = test.caption ? fitted.frame.united(CaptionStrip(fitted.frame)) : fitted.frame;
    EXPECT_TRUE(test.cell.contains(block));
    // The part shown has the frame's proportions (to a pixel's worth).
    const double shown = test.picture.width() * fitted.view.crop.width()
                         / (test.picture.height() * fitted.view.crop.height());
    // The frame is rounded to pixels, so its proportions can be off by about a pixel of height.
    // For "whole", 70 / 1.5 = 46.67 becomes 47: 70 / 47 = 1.489 against 1.5, within the allowed
    // 1.5 / 47 = 0.032.
    EXPECT_NEAR(shown, double(fitted.frame.width()) / fitted.frame.height(), 1.0 / fitted.frame.height() * shown);
}

// In the filling rows one side of the crop stays 1 and the other shrinks. For "fill" the cell's 70
// / 90 over the picture's 1.5 leaves 0.519 of the width, and the rest is cut evenly, 0.241 on
// either side. With WholePicture the crop stays whole and the frame shrinks instead: 90 high by 2
// / 3 is 60 wide, set in by (70 - 60) / 2 = 5.
INSTANTIATE_TEST_SUITE_P(
    Pictures, FitIntoCellTest,
    ::testing::Values(
        // A 3 : 2 landscape picture in a 70 x 90 portrait cell.
        FitCase{"fill", QRect(10, 20, 70, 90), QSizeF(3000, 2000), PictureFit::FillAndCut, false,
                QRect(10, 20, 70, 90), QRectF((1 - 70.0 / 90 / 1.5) / 2, 0, 70.0 / 90 / 1.5, 1)},
        // The strip is 15 % of the frame's longer side (78: 11.7, rounded
        // to 12) under the frame.
        FitCase{"fill with caption", QRect(10, 20, 70, 90), QSizeF(3000, 2000), PictureFit::FillAndCut, true,
                QRect(10, 20, 70, 78), QRectF((1 - 70.0 / 78 / 1.5) / 2, 0, 70.0 / 78 / 1.5, 1)},
        FitCase{"portrait picture filling a landscape cell", QRect(0, 0, 90, 70), QSizeF(2000, 3000),
                PictureFit::FillAndCut, false, QRect(0, 0, 90, 70),
                QRectF(0, (1 - (2.0 / 3) / (90.0 / 70)) / 2, 1, (2.0 / 3) / (90.0 / 70))},
        // As wide as the cell, 47 high, in its middle.
        FitCase{"whole", QRect(10, 20, 70, 90), QSizeF(3000, 2000), PictureFit::WholePicture, false,
                QRect(10, 41, 70, 47), QRectF(0, 0, 1, 1)},
        // Frame and strip (47 + 11) together in the middle.
        FitCase{"whole with caption", QRect(10, 20, 70, 90), QSizeF(3000, 2000), PictureFit::WholePicture, true,
                QRect(10, 36, 70, 47), QRectF(0, 0, 1, 1)},
        // Height bounds it: 52 wide, 78 high and a 12 pixel strip of 90.
        FitCase{"whole portrait with caption", QRect(10, 20, 70, 90), QSizeF(2000, 3000), PictureFit::WholePicture,
                true, QRect(19, 20, 52, 78), QRectF(0, 0, 1, 1)},
        FitCase{"whole portrait", QRect(10, 20, 70, 90), QSizeF(2000, 3000), PictureFit::WholePicture, false,
                QRect(15, 20, 60, 90), QRectF(0, 0, 1, 1)}),
    [](const ::testing::TestParamInfo<FitCase>& info) {
        // gtest takes letters, digits and underscores in a parameter's name and no two alike, so
        // "fill with caption" becomes "fill_with_caption". Labels that differ in punctuation alone
        // would collide.
        std::string name = info.param.what;
        // By reference, as the characters are replaced in place. isalnum is defined for unsigned
        // char values, hence the cast before the call.
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// Fitted to a width of 1, a 4000 × 100 picture would be 0.025 pixels high and round to nothing,
// and a caption wants room as well. The frame must still be a pixel each way, so its proportions
// cannot hold and the case stays out of the table above.
TEST(FitIntoCell, ATinyCellStillGetsAFrame)
{
    const FittedPicture fitted = FitIntoCell(QRect(5, 5, 1, 1), QSizeF(4000, 100), PictureFit::WholePicture, true);
    EXPECT_GE(fitted.frame.width(), 1);
    EXPECT_GE(fitted.frame.height(), 1);
}

TEST(TemplateFormat, ReadsWhatTheUserWritesInAnyCaseAndSpacing)
{
    // The text opens with a byte order mark and mixes line endings, capitals and spacing. The #
    // right after \xFEFF also ends that escape, since a hex digit there would be read as part of
    // it.
    const ParsedTemplate parsed = ParseTemplate(QStringLiteral("\xFEFF# Photos for the album\r\n"
                                                               "  NAME :  Album   prints \r\n"
                                                               "\n"
                                                               "Paper: 10 x 15 cm\n"
                                                               "UNITS: In\n"
                                                               "Fill:  In Order\n"
                                                               "FIT: Whole\n"
                                                               "Captions: YES\n"
                                                               "Grid: As Many 1.5 2 Gap 2 mm Count 6 Turn\n"));
    ASSERT_TRUE(parsed.layout) << parsed.error.toStdString();
    const PictureTemplate& layout = *parsed.layout;
    // Spaces around the value are dropped and the run inside it shrinks to one, while its capitals
    // stay. The keys and the fixed words are read in any case.
    EXPECT_EQ(layout.name, QStringLiteral("Album prints"));
    EXPECT_EQ(layout.paper, QStringLiteral("10 x 15 cm"));
    // The paper's text is kept as written, and its size is read beside it: 10 x 15 cm is 100 by
    // 150 mm.
    EXPECT_EQ(layout.paperSize, QSizeF(100.0, 150.0));
    EXPECT_EQ(layout.fill, PackageFill::PicturesInOrder);
    EXPECT_EQ(layout.fit, PictureFit::WholePicture);
    EXPECT_TRUE(layout.captions);
    // Lengths with no unit take the one of the units line, so 1.5 and 2 are inches, while the gap
    // names its own and stays 2 mm.
    EXPECT_EQ(layout.grid, (CellGrid{CellGrid::Kind::AsManyAsFit, QSizeF(1.5 * Inch, 2 * Inch), 0, 0, 2.0, 6, true}));
    EXPECT_TRUE(layout.cells.empty());

    // Without a units line each length carries its unit, with or without a space before it. In
    // "4x6in" the one unit counts for both sides, and the cell behind # is not read, which leaves
    // two.
    const ParsedTemplate cells = ParseTemplate(QStringLiteral("name: Two\npaper: 4x6in\n"
                                                              "cell: 0.5in 0.5in 3in 2.5in turn\n"
                                                              "cell: 12.7 mm 76.2mm 7.62cm 63.5mm\n"
                                                              "#cell: 1 2 3 4\n"));
    ASSERT_TRUE(cells.layout) << cells.error.toStdString();
    EXPECT_EQ(cells.layout->paperSize, QSizeF(4 * Inch, 6 * Inch));
    ASSERT_EQ(cells.layout->cells.size(), 2u);
    EXPECT_EQ(cells.layout->cells[0], (TemplateCell{QRectF(0.5 * Inch, 0.5 * Inch, 3 * Inch, 2.5 * Inch), true}));
    // The order is left, top, width, height; 7.62 cm gives the 76.2 mm width.
    EXPECT_EQ(cells.layout->cells[1].place, QRectF(12.7, 76.2, 76.2, 63.5));
    // "turn" belongs to the cell on whose line it stands, not to those after it.
    EXPECT_FALSE(cells.layout->cells[1].quarterTurn);

    // The sign × is read like the letter x, and the columns come before the rows.
    const ParsedTemplate divided = ParseTemplate(QStringLiteral("name: Sheet\ngrid: divided 4 × 5 gap 0.25 in\n"));
    ASSERT_TRUE(divided.layout) << divided.error.toStdString();
    EXPECT_EQ(divided.layout->grid, (CellGrid{CellGrid::Kind::Divided, QSizeF(), 4, 5, 0.25 * Inch, 0, false}));
    // A template that names no paper is taken to be for any.
    EXPECT_EQ(divided.layout->paper, QStringLiteral("any"));
}

TEST(TemplateFormat, MalformedTextsSayWhatIsWrongAndWhere)
{
    // Checking the start and a later part leaves the rest of the wording free to change.
    struct Malformed {
        const char* text;
        const char* error;  // the start of the message and a part of it after
        const char* names;
    };
    const Malformed table[] = {
        {"name: X\nunits: mm\ncolour: red\ngrid: as-many 35 45", "line 3:", "“colour” is not a key"},
        {"paper: A4\ngrid: as-many 35mm 45mm", "the template has no name", "name:"},
        {"name: X\npaper: any\n", "the template has no cells", "grid:"},
        {"name: X\ngrid: as-many 3,5mm 45mm", "line 2:", "“3,5mm” is not a length"},
        {"name: X\n\n# the cell\ncell: 10mm 10mm -35mm 45mm", "line 4:", "negative"},
        {"name: X\ncell: 10 10 35 45", "line 2:", "no unit"},
        {"name: X\ncell: 10mm 10mm 35furlongs 45mm", "line 2:", "“furlongs” is not a unit"},
        {"name: X\npaper: B7\ngrid: divided 2x2", "line 2:", "“B7” is not a paper"},
        {"name: X\ngrid: divided 9x9", "line 2:", "64 pictures"},
        {"name: X\ngrid: divided 0x3", "line 2:", "at least one column"},
        {"name: X\ngrid: as-many 35mm 45mm count 0", "line 2:", "“0” is not a whole number"},
        {"name: X\ngrid: as-many 35mm 45mm count 65", "line 2:", "64 pictures"},
        {"name: X\ngrid: as-many 35mm 45mm gap 2mm sideways", "line 2:", "“sideways” does not belong"},
        {"name: X\ngrid: in rows", "line 2:", "“as-many …” or “divided …”"},
        {"name: X\ncell: 0mm 0mm 35mm 45mm\ngrid: divided 4x5", "line 3:", "either cells or a grid"},
        {"name: X\ngrid: divided 4x5\ncell: 0mm 0mm 35mm 45mm", "line 3:", "either cells or a grid"},
        {"name: X\nfill: sometimes\ngrid: divided 2x2", "line 2:", "repeat"},
        {"name: X\nfit: stretch\ngrid: divided 2x2", "line 2:", "whole"},
        {"name: X\ncaptions: maybe\ngrid: divided 2x2", "line 2:", "yes or no"},
        {"name: X\njust words\ngrid: divided 2x2", "line 2:", "“key: value”"},
        {"name: X\ncell: 1in 1in 2in", "line 2:", "has 3 lengths"},
        {"name: X\ncell: 1in 1in 0in 2in", "line 2:", "no size"},
        {"name: X\nunits: furlongs", "line 2:", "not a unit"},
        {"name: X\nname: Y\ngrid: divided 2x2", "line 2:", "a second name"},
        {"name:\ngrid: divided 2x2", "line 1:", "the name is empty"},
        // Hostile numbers: past an int, past any paper, cells too small.
        {"name: X\ngrid: divided 65536x65536", "line 2:", "65536 × 65536 cells is more than the 64 pictures"},
        {"name: X\ngrid: divided 46341x46341", "line 2:", "64 pictures"},
        {"name: X\ngrid: divided 99999999999x1", "line 2:", "99999999999 × 1 cells is more than"},
        {"name: X\ngrid: divided 1x0", "line 2:", "at least one column"},
        {"name: X\ngrid: divided 65x1", "line 2:", "64 pictures"},
        {"name: X\ngrid: as-many 0.0001mm 0.0001mm", "line 2:", "cells must be at least 5.0 mm each way"},
        {"name: X\ngrid: as-many 4.9mm 45mm", "line 2:", "a cell of 4.9 × 45.0 mm"},
        {"name: X\ngrid: as-many 35mm 45mm count 99999999999", "line 2:", "64 pictures"},
        {"name: X\ngrid: as-many 35mm 2001mm", "line 2:", "longer than any paper"},
        {"name: X\ngrid: as-many 35mm 45mm gap 1e9mm", "line 2:", "not a length"},
        {"name: X\ngrid: divided 2x2 gap 5000mm", "line 2:", "longer than any paper"},
        {"name: X\ncell: 1mm 1mm 0.01mm 0.01mm", "line 2:", "too small for a picture"},
        {"name: X\ncell: 99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
         "99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
         "99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
         "999999999mm 0mm 35mm 45mm",
         "line 2:", "longer than any paper"},
        {"name: X\npaper: 1x1mm\ngrid: divided 1x1", "line 2:", "no paper a printer takes"},
        {"name: X\npaper: 99999x99999mm\ngrid: divided 1x1", "line 2:", "no paper a printer takes"},
    };
    for (const Malformed& row : table) {
        const ParsedTemplate parsed = ParseTemplate(QString::fromUtf8(row.text));
        // One bad line refuses the whole template: nothing half read comes back beside the error.
        EXPECT_FALSE(parsed.layout) << row.text;
        EXPECT_TRUE(parsed.error.startsWith(QString::fromUtf8(row.error))) << row.text << "\n -> " << parsed.error.toStdString();
        EXPECT_TRUE(parsed.error.contains(QString::fromUtf8(row.names))) << row.text << "\n -> " << parsed.error.toStdString();
    }
}

// Writes a template, reads it and writes it again. The first comparison shows that no field is
// lost, the second that the text is stable, so saving a template repeatedly does not alter it.
TEST(TemplateFormat, EveryBuiltInReadsBackFromItsText)
{
    for (const PictureTemplate& layout : BuiltInTemplates()) {
        const QString text = TemplateText(layout);
        const ParsedTemplate parsed = ParseTemplate(text);
        ASSERT_TRUE(parsed.layout) << text.toStdString() << parsed.error.toStdString();
        EXPECT_EQ(*parsed.layout, layout) << text.toStdString();
        EXPECT_EQ(TemplateText(*parsed.layout), text);
    }
}

// Lengths are written bare after a units line, in inches or millimetres to suit the template, so
// 3.5 in does not turn into 88.9.
TEST(TemplateFormat, WritesInTheUnitTheTemplateWasDrawnIn)
{
    const QString letter = TemplateText(BuiltIn(QStringLiteral("One 5 × 7 in and two 3.5 × 5 in (Letter)")));
    EXPECT_TRUE(letter.contains(QStringLiteral("\npaper: Letter\nunits: in\n"))) << letter.toStdString();
    // Left, top, width and height in inches. Converted from the stored millimetres, they must come
    // out as the short numbers, with no trailing digits.
    EXPECT_TRUE(letter.contains(QStringLiteral("\ncell: 0.75 0.5 7 5 turn\ncell: 0.75 5.5 3.5 5 turn\n"
                                               "cell: 4.25 5.5 3.5 5 turn\n")))
        << letter.toStdString();
    const QString id = TemplateText(BuiltIn(QStringLiteral("ID photos 35 × 45 mm")));
    EXPECT_TRUE(id.contains(QStringLiteral("\nunits: mm\nfill: repeat\nfit: fill\ncaptions: no\n"
                                           "grid: as-many 35 45 gap 2\n")))
        << id.toStdString();
    const QString sheet = TemplateText(BuiltIn(QStringLiteral("Contact sheet 5 × 7")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("fill: in-order\nfit: whole\ncaptions: yes\ngrid: divided 5x7 gap 3\n")))
        << sheet.toStdString();

    // Lengths no short text gives exactly still read back the same.
    PictureTemplate odd;
    odd.name = QStringLiteral("Odd");
    // Values with no short decimal form: 0.1 + 0.2, for one, is not the same double as 0.3. The
    // sides, about 36.3 and 16.9 mm, are above the 5 mm minimum, so the reader does not refuse the
    // cell for its size.
    odd.cells = {{QRectF(1.0 / 3.0, 0.1 + 0.2, 10.0 / 7.0 * Inch, 2.0 / 3.0 * Inch), true}};
    const ParsedTemplate parsed = ParseTemplate(TemplateText(odd));
    ASSERT_TRUE(parsed.layout) << parsed.error.toStdString();
    EXPECT_EQ(*parsed.layout, odd);
}

TEST(PaperSizeNamed, NamesAndSizes)
{
    EXPECT_EQ(PaperSizeNamed(QStringLiteral("a4")), QSizeF(210.0, 297.0));
    EXPECT_EQ(PaperSizeNamed(QStringLiteral("LETTER")), QSizeF(8.5 * Inch, 11 * Inch));
    EXPECT_EQ(PaperSizeNamed(QStringLiteral("Tabloid")), QSizeF(11 * Inch, 17 * Inch));
    // The sides may come in either order: the shorter one is returned as the width, so 6x4in is
    // the same paper as 4x6in.
    EXPECT_EQ(PaperSizeNamed(QStringLiteral("6x4in")), QSizeF(4 * Inch, 6 * Inch));
    EXPECT_EQ(PaperSizeNamed(QStringLiteral("100 × 150 mm")), QSizeF(100.0, 150.0));
    // "Any" is a known name without a size and gives a default QSizeF; the unknown names below
    // give no value at all. Callers have to tell the two apart.
    EXPECT_EQ(PaperSizeNamed(QStringLiteral("Any")), QSizeF());
    EXPECT_FALSE(PaperSizeNamed(QStringLiteral("B7")));
    // Two numbers without a unit are not guessed at, and a side of zero is no paper.
    EXPECT_FALSE(PaperSizeNamed(QStringLiteral("4x6")));
    EXPECT_FALSE(PaperSizeNamed(QStringLiteral("0x6in")));
}

// Takes the example out of the user's guide itself, so a change to the format or to the guide that
// parts the two fails here.
TEST(TemplateFormat, TheGuidesExampleReadsAndFits)
{
    QFile guide(qEnvironmentVariable("ZOLLETA_TEST_DATA") + QStringLiteral("/../../resources/guide/ZolletaGuide.md"));
    ASSERT_TRUE(guide.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(guide.readAll());
    // The line breaks on both sides match the heading as a full line, not a mention of it in the
    // text or a longer heading that begins the same.
    const qsizetype section = text.indexOf(QStringLiteral("\n## Picture package templates\n"));
    ASSERT_GE(section, 0);
    const QString fence = QStringLiteral("```\n");
    // The example is the first block after the heading whose fence is bare. A language name after
    // the backticks would keep the opening fence from matching.
    const qsizetype start = text.indexOf(fence, section) + fence.size();
    const qsizetype end = text.indexOf(fence, start);
    // Also catches a missing closing fence, for which indexOf gives -1.
    ASSERT_GT(end, start);
    const ParsedTemplate parsed = ParseTemplate(text.mid(start, end - start));
    ASSERT_TRUE(parsed.layout) << parsed.error.toStdString();
    ASSERT_EQ(parsed.layout->cells.size(), 3u);
    // The position is in millimetres and the size in inches, so the example shows units mixed
    // within one cell.
    EXPECT_EQ(parsed.layout->cells[2], (TemplateCell{QRectF(12.0, 60.0, 3 * Inch, 2.25 * Inch), true}));
    EXPECT_EQ(CellsOnPaper(*parsed.layout, Paper("10x15", 100.0, 150.0, 3.175)).cells.size(), 3u);
}

// gtest makes a new fixture for each test, so each starts with an empty folder of its own, which
// QTemporaryDir removes afterwards.
struct TemplateFolder : ::testing::Test {
    QTemporaryDir folder;

    // Returns void because ASSERT_TRUE leaves the function with a bare return. The file is closed
    // at the end of the call, so its content is on disk before the test reads the folder.
    void Write(const QString& name, const QByteArray& content)
    {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
};

// Files are read in the order of their names, and one that cannot be parsed does not keep the
// others from loading.
TEST_F(TemplateFolder, GoodFilesLoadAndBadOnesAreNamed)
{
    Write(QStringLiteral("b-passport.zpt"), "name: Passport\ngrid: as-many 2in 2in gap 2mm\n");
    Write(QStringLiteral("a-broken.zpt"), "name: Broken\n# one bad line\nfit: squeeze\ngrid: divided 2x2\n");
    Write(QStringLiteral("c-sheet.zpt"), TemplateText(BuiltIn(QStringLiteral("Contact sheet 4 × 5"))).toUtf8());
    // Neither this file, with another ending, nor the folder named like a template below may show
    // up as a template or as a fault.
    Write(QStringLiteral("notes.txt"), "not a template");
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("folder.zpt")));

    const UserTemplates read = ReadUserTemplates(folder.path());
    ASSERT_EQ(read.templates.size(), 2u);
    // The broken file sorts first but takes no place in the list, so the passport is at 0.
    EXPECT_EQ(read.templates[0].name, QStringLiteral("Passport"));
    EXPECT_EQ(read.templates[0].file, folder.filePath(QStringLiteral("b-passport.zpt")));
    EXPECT_EQ(read.templates[1].name, QStringLiteral("Contact sheet 4 × 5"));
    // A template read from disk remembers its file, a built-in one has none. The path is cleared
    // on a copy so that the comparison covers the rest.
    PictureTemplate sheet = read.templates[1];
    sheet.file.clear();
    EXPECT_EQ(sheet, BuiltIn(QStringLiteral("Contact sheet 4 × 5")));
    ASSERT_EQ(read.faults.size(), 1);
    EXPECT_TRUE(read.faults[0].startsWith(QStringLiteral("a-broken.zpt: line 3: fit is “squeeze”")))
        << read.faults[0].toStdString();
}

// A user who has made no templates has no such folder, so that must not be reported as an error.
TEST_F(TemplateFolder, AMissingFolderIsNoFault)
{
    const UserTemplates read = ReadUserTemplates(folder.filePath(QStringLiteral("none")));
    EXPECT_TRUE(read.templates.empty());
    EXPECT_TRUE(read.faults.isEmpty());
}

TEST(UserTemplateFolder, FollowsXdgDataHome)
{
    // The environment belongs to the whole process, so the value is kept and put back for the
    // tests that run after this one.
    const QByteArray before = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", "/somewhere/data");
    const QString set = UserTemplateFolder();
    qunsetenv("XDG_DATA_HOME");
    const QString unset = UserTemplateFolder();
    // qgetenv gives an empty array for an unset variable as for an empty one, and both are left
    // unset here.
    if (!before.isEmpty())
        qputenv("XDG_DATA_HOME", before);
    EXPECT_EQ(set, QStringLiteral("/somewhere/data/zolleta/templates"));
    // With the variable unset, the folder falls back to .local/share in the user's home.
    EXPECT_EQ(unset, QDir::homePath() + QStringLiteral("/.local/share/zolleta/templates"));
}

}  // namespace
