/*
 * Renders the paper control to an image and compares pixels, either with a reference that
 * expectedPaper paints by itself or at chosen points. In the parameterised test one PaperCase
 * feeds both the control's setters and the reference, so the two work from the same numbers. The
 * remaining tests cover Start and End at their extremes, how many repaints a setter causes, and
 * mouse and menu events. Tests that compare exact background or line colours install the fixed
 * palette before rendering.
 */
#include "controls/graphp.h"

#include "control_test_support.h"

#include <QMenu>
#include <QSignalSpy>
#include <climits>
#include <gtest/gtest.h>

using namespace controltest;

namespace {

// The paper built pixel by pixel from the description: fine lines, main
// lines over them, then the border over both. A vertical line runs from
// Start to the row above the border's bottom row, a horizontal one from
// Start to the column left of the border's right column.
struct PaperCase {
    QSize size;
    int start, end, tickSpacing, midSpacing;
};

QImage expectedPaper(const PaperCase& paper, const QColor& background, const QColor& main, const QColor& fine,
                     const QColor& border)
{
    // QImage's == compares the format as well as the pixels, so the reference has to be in the
    // format that render returns.
    QImage image(paper.size, QImage::Format_RGB32);
    image.fill(background);
    // The border's last column and row: 120 wide with End 7 gives column 112, and 90 high gives
    // row 82.
    const int right = paper.size.width() - paper.end - 1;
    const int bottom = paper.size.height() - paper.end - 1;
    auto set = [&](int x, int y, const QColor& colour) {
        if (image.rect().contains(x, y))
            image.setPixelColor(x, y, colour);
    };
    // The spacing must be positive, or the loops would not advance. Lines stop short of right and
    // bottom: from 3 in steps of 16 the verticals end at 99, as 115 is past 112.
    auto lines = [&](int spacing, const QColor& colour) {
        for (int x = paper.start; x < right; x += spacing)
            for (int y = paper.start; y < bottom; ++y)
                set(x, y, colour);
        for (int y = paper.start; y < bottom; y += spacing)
            for (int x = paper.start; x < right; ++x)
                set(x, y, colour);
    };
    if (paper.midSpacing != paper.tickSpacing)
        lines(paper.midSpacing, fine);
    lines(paper.tickSpacing, main);
    // One loop draws all four sides, up to the longer one; the inner checks end the shorter pair.
    // The bounds are inclusive, so the corner at (right, bottom) is painted.
    for (int i = paper.start; i <= std::max(right, bottom); ++i) {
        if (i <= bottom) {
            set(paper.start, i, border);
            set(right, i, border);
        }
        if (i <= right) {
            set(i, paper.start, border);
            set(i, bottom, border);
        }
    }
    return image;
}

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// PaperCase; otherwise a failing case is printed as raw bytes.
void PrintTo(const PaperCase& row, std::ostream* out)
{
    *out << row.size.width() << "x" << row.size.height() << " start " << row.start << " end " << row.end
         << " spacings " << row.tickSpacing << "/" << row.midSpacing;
}

class GraphPaperPixels : public ::testing::TestWithParam<PaperCase> {};

TEST_P(GraphPaperPixels, LinesAndBorderWhereTheyBelong)
{
    const PaperCase& row = GetParam();
    TGraphPaper paper;
    paper.setPalette(fixedPalette());
    paper.resize(row.size);
    paper.setStart(row.start);
    paper.setEnd(row.end);
    paper.setTickSpacing(row.tickSpacing);
    paper.setMidSpacing(row.midSpacing);
    paper.setMidColor(SystemColor::BtnFace);
    paper.setBorderColor(Qt::red);
    EXPECT_EQ(render(paper), expectedPaper(row, window, Qt::black, face, Qt::red));
}

INSTANTIATE_TEST_SUITE_P(Cases, GraphPaperPixels,
                         ::testing::Values(PaperCase{{100, 100}, 0, 0, 10, 10},   // new paper
                                           PaperCase{{100, 100}, 5, 0, 10, 10},   // Start 5
                                           PaperCase{{170, 130}, 0, 0, 40, 10},   // the page's grid
                                           PaperCase{{120, 90}, 3, 7, 32, 16}));  // End margin

TEST(GraphPaper, NewPaperNamedPixels)
{
    TGraphPaper paper;
    paper.setPalette(fixedPalette());
    paper.resize(100, 100);
    const QImage image = render(paper);
    EXPECT_EQ(at(image, 90, 50), QColor(Qt::black));
    EXPECT_EQ(at(image, 50, 90), QColor(Qt::black));
    EXPECT_EQ(at(image, 99, 50), QColor(Qt::black)) << "right border";
    EXPECT_EQ(at(image, 50, 99), QColor(Qt::black)) << "bottom border";
    // Row 95 lies between the horizontal line at 90 and the border at 99, so a colour here could
    // only come from a stray line.
    for (int x = 91; x <= 98; ++x)
        EXPECT_EQ(at(image, x, 95), window) << "the last cell is 9 pixels from line to border, x " << x;
}

TEST(GraphPaper, EqualSpacingsDrawNoFineLines)
{
    TGraphPaper paper;
    paper.setPalette(fixedPalette());
    paper.resize(60, 60);
    // Red is used for nothing else here, so one red pixel proves that a fine line was drawn.
    paper.setMidColor(Qt::red);
    const QImage image = render(paper);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_NE(at(image, x, y), QColor(Qt::red)) << x << "," << y;
}

// The expected image is built by hand because expectedPaper would leave it plain: its border loop
// starts at 30, past the last index 19.
TEST(GraphPaper, StartBeyondTheBorderLeavesOnlyTheBorderCorner)
{
    TGraphPaper paper;
    paper.setPalette(fixedPalette());
    paper.resize(20, 20);
    paper.setStart(30);
    QImage expected(20, 20, QImage::Format_RGB32);
    expected.fill(window);
    expected.setPixelColor(19, 19, Qt::black);  // the border's segments meet at (19, 19)
    EXPECT_EQ(render(paper), expected);
}

TEST(GraphPaper, HugeNegativeEndStopsAtTheVisibleEdge)
{
    TGraphPaper paper;
    paper.setPalette(fixedPalette());
    paper.resize(50, 50);
    paper.setTickSpacing(2);
    paper.setMidSpacing(3);
    // Subtracting this End from the width in plain int would overflow, so the line ends have to be
    // limited some other way.
    paper.setEnd(INT_MIN);
    const QImage image = render(paper);
    EXPECT_EQ(at(image, 48, 49), QColor(Qt::black));
    EXPECT_EQ(at(image, 49, 48), QColor(Qt::black)) << "horizontal lines run to the edge";
    // Spacing 2 over 50 pixels gives lines at 0, 2 up to 48: 25 vertical and 25 horizontal.
    EXPECT_EQ(GraphLines({50, 50}, 0, INT_MIN, 2).size(), 50u);
}

TEST(GraphPaper, RejectedAndEqualValuesNeitherStoreNorRepaint)
{
    TGraphPaper paper;
    paper.resize(50, 50);
    showAndWait(paper);
    // The first three values are refused and the next two equal the current ones. The getters
    // afterwards tell a refused value from one stored without a repaint.
    EXPECT_EQ(paintsDuring(paper, [&] { paper.setTickSpacing(1); }), 0);
    EXPECT_EQ(paintsDuring(paper, [&] { paper.setMidSpacing(-4); }), 0);
    EXPECT_EQ(paintsDuring(paper, [&] { paper.setStart(-1); }), 0);
    EXPECT_EQ(paintsDuring(paper, [&] { paper.setMidSpacing(10); }), 0);
    EXPECT_EQ(paintsDuring(paper, [&] { paper.setPenColor(Qt::black); }), 0);
    EXPECT_EQ(paper.TickSpacing(), 10);
    EXPECT_EQ(paper.MidSpacing(), 10);
    EXPECT_EQ(paper.Start(), 0);
    EXPECT_EQ(paintsDuring(paper, [&] { paper.setMidSpacing(2); }), 1);
    EXPECT_EQ(paintsDuring(paper, [&] { paper.setBorderColor(Qt::blue); }), 1);
}

TEST(GraphPaper, ClickAndContextMenu)
{
    TGraphPaper paper;
    paper.resize(80, 80);
    showAndWait(paper);
    QSignalSpy clicks(&paper, &TCustomControl::clicked);
    QTest::mouseClick(&paper, Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_EQ(clicks.count(), 1);

    QMenu menu;
    menu.addAction(QStringLiteral("Paste"));
    paper.setPopupMenu(&menu);
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(10, 10), paper.mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(&paper, &request);
    // The menu is checked right after sendEvent returns, so the control must open it without
    // waiting for a choice.
    EXPECT_TRUE(menu.isVisible());
    menu.hide();
}

}
