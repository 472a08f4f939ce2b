// Mouse gestures on a picture: the resize zone, moving by the pointer's
// travel, resizing that keeps the proportions, and the gesture state.
#include "controls/graphp.h"
#include "page/DirectManipulation.h"
#include "page/FrameSize.h"
#include "tests/unit/page_editing_support.h"

#include <QTest>

#include <cmath>

namespace {

struct ZoneCase {
    int x;
    int y;
    bool resize;
};

void PrintTo(const ZoneCase& c, std::ostream* out)
{
    *out << "(" << c.x << ", " << c.y << ") " << (c.resize ? "resize" : "move");
}

class ResizeZone : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(ResizeZone, IsTheLastNineColumnsAndRows)
{
    const ZoneCase& c = GetParam();
    EXPECT_EQ(InResizeZone(c.x, c.y, QSize(150, 100)), c.resize) << c.x << ", " << c.y;
}

INSTANTIATE_TEST_SUITE_P(Picture150x100, ResizeZone,
                         ::testing::Values(ZoneCase{141, 0, true}, ZoneCase{0, 91, true},
                                           ZoneCase{140, 90, false}, ZoneCase{149, 99, true},
                                           ZoneCase{0, 0, false}, ZoneCase{-5, -5, false}),
                         [](const auto& info) { return editing_test::PointName(info.param.x, info.param.y); });

struct ResizeCase {
    int x;
    int y;
    QSize expected;
};

void PrintTo(const ResizeCase& c, std::ostream* out)
{
    *out << "pointer (" << c.x << ", " << c.y << ") gives " << c.expected.width() << " x "
         << c.expected.height();
}

class ResizeStep : public ::testing::TestWithParam<ResizeCase> {};

// A picture 3:2 in a frame of 150 x 100.
TEST_P(ResizeStep, KeepsTheProportionsByTheWholeQuotient)
{
    const ResizeCase& c = GetParam();
    EXPECT_EQ(ResizedKeepingProportions(QSize(150, 100), c.x, c.y, 1.5, 2.0 / 3.0), c.expected)
        << "pointer at " << c.x << ", " << c.y;
}

INSTANTIATE_TEST_SUITE_P(
    Ratio3To2, ResizeStep,
    ::testing::Values(ResizeCase{300, 100, QSize(300, 200)},  // quotient 3 > 1.5: width leads
                      ResizeCase{290, 100, QSize(290, 193)},  // quotient 2
                      ResizeCase{199, 100, QSize(150, 100)},  // quotient 1: height leads
                      ResizeCase{0, 60, QSize(90, 60)},       // on the left edge: height leads
                      ResizeCase{400, 1, QSize(400, 266)},
                      // No proportional size above the top or left of the frame.
                      ResizeCase{120, 0, QSize(150, 100)}, ResizeCase{120, -30, QSize(150, 100)},
                      ResizeCase{-1, 80, QSize(150, 100)}, ResizeCase{-40, -40, QSize(150, 100)}),
    [](const auto& info) { return editing_test::PointName(info.param.x, info.param.y); });

// Pictures of extreme proportions: the side that follows the other would
// leave what a widget can be (or int's range) or truncate to nothing.
TEST(ResizeStep, ExtremeProportionsStayWithinWhatAWidgetCanBe)
{
    struct Case {
        double widthToHeight;
        int x, y;
        QSize expected;
    };
    const Case cases[] = {
        {1e-5, 30000, 100, {30000, LargestFrameSide}},  // 1 x 100000: the height runs away
        {1e-5, 300, 100, {300, LargestFrameSide}},
        {1e5, 10, 30000, {LargestFrameSide, 30000}},     // 100000 x 1: the width runs away
        {1e5, 400000, 1, {400000, 4}},
        {1e5, 150000, 1, {150000, 1}},
        {1e-5, 2, 3, {1, 3}},                            // 0.00003 wide: one pixel
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResizedKeepingProportions(QSize(150, 1), c.x, c.y, c.widthToHeight, 1.0 / c.widthToHeight),
                  c.expected)
            << c.widthToHeight << " at " << c.x << ", " << c.y;
}

TEST(FrameSize, EverySideBetweenOnePixelAndTheLargestWidget)
{
    const struct {
        double side;
        int expected;
    } cases[] = {{0.0, 1},        {0.99, 1},        {-5.0, 1},      {1.7, 1},
                 {150.9, 150},    {16777215.0, LargestFrameSide},   {3e9, LargestFrameSide},
                 {1e300, LargestFrameSide},         {std::nan(""), 1}};
    for (const auto& c : cases)
        EXPECT_EQ(BoundedFrameSide(c.side), c.expected) << c.side;
}

using Gesture = editing_test::EditingTest;

TEST_F(Gesture, PressOutsideTheZoneSelectsAndMovesByThePointersTravel)
{
    const int first = PlaceAt(QRect(30, 20, 150, 100), 60, 40);
    const int second = PlaceAt(QRect(200, 200, 150, 100), 60, 40);
    ASSERT_EQ(form->PageState().CurrentImage, second);

    form->Panel3MouseDown(Picture(first), 140, 90);
    EXPECT_EQ(form->GestureState().DragMode, DragMove);
    EXPECT_EQ(form->PageState().CurrentImage, first) << "the press selects before any movement";
    EXPECT_EQ(form->GestureState().PressPoint, QPoint(140, 90));
    EXPECT_TRUE(Picture(first)->ImageVisible());

    form->Panel3MouseMove(Picture(first), 150, 85);
    EXPECT_EQ(Frame(first), QRect(40, 15, 150, 100));
    // Far off the page, to negative places: nothing holds a frame on it.
    form->Panel3MouseMove(Picture(first), 40, 0);
    EXPECT_EQ(Frame(first), QRect(-60, -75, 150, 100));
    EXPECT_EQ(form->GestureState().PressPoint, QPoint(140, 90));

    form->Panel3MouseUp(Picture(first));
    EXPECT_EQ(form->GestureState().DragMode, DragNone);
    EXPECT_EQ(form->PageState().CurrentImage, first);
    EXPECT_EQ(Frame(second), QRect(200, 200, 150, 100));
}

TEST_F(Gesture, ResizeHidesThePictureKeepsTheCornerAndSurvivesAPointerAboveTheFrame)
{
    const int index = PlaceAt(QRect(30, 20, 150, 100), 60, 40);  // ratio 1.5
    SlotPicture* picture = Picture(index);

    form->Panel3MouseDown(picture, 141, 50);
    EXPECT_EQ(form->GestureState().DragMode, DragResize);
    EXPECT_FALSE(picture->ImageVisible());
    EXPECT_FALSE(picture->isHidden()) << "the widget stays, and with it the mouse grab";

    form->Panel3MouseMove(picture, 300, 100);
    EXPECT_EQ(Frame(index), QRect(30, 20, 300, 200));
    form->Panel3MouseMove(picture, 290, 100);
    EXPECT_EQ(Frame(index), QRect(30, 20, 290, 193));
    form->Panel3MouseMove(picture, 120, 0);
    EXPECT_EQ(Frame(index), QRect(30, 20, 290, 193));
    form->Panel3MouseMove(picture, 120, -25);
    form->Panel3MouseMove(picture, -10, 40);
    EXPECT_EQ(Frame(index), QRect(30, 20, 290, 193));
    form->Panel3MouseMove(picture, 199, 100);
    EXPECT_EQ(Frame(index), QRect(30, 20, 150, 100));

    form->Panel3MouseUp(picture);
    EXPECT_EQ(form->GestureState().DragMode, DragNone);
    EXPECT_TRUE(picture->ImageVisible());
    EXPECT_EQ(picture->size(), QSize(150, 100)) << "the picture fills its frame again";
}

// While the picture is hidden its frame shows its own face on the page, not
// the page or the grid beneath it.
TEST_F(Gesture, ResizedFrameShowsItsFaceWhileThePictureIsHidden)
{
    form->GraphPaper1->setVisible(false);
    const int index = PlaceAt(QRect(30, 20, 150, 100), 60, 40);
    form->Panel3MouseDown(Picture(index), 141, 50);
    form->Panel3MouseMove(Picture(index), 200, 100);
    const QImage page = form->Panel1->grab().toImage();
    const QColor face = form->PageState().SlotTable[index].Frame->palette().color(QPalette::Button);
    EXPECT_NE(face, QColor(Qt::white));
    EXPECT_EQ(page.pixelColor(Frame(index).center()), face);
    EXPECT_EQ(page.pixelColor(Frame(index).bottomRight() + QPoint(3, 3)), QColor(Qt::white));
    form->Panel3MouseUp(Picture(index));
}

TEST_F(Gesture, CursorShowsWhatAPressWouldStart)
{
    const int index = PlaceAt(QRect(30, 20, 150, 100));
    SlotPicture* picture = Picture(index);
    form->Panel3MouseMove(picture, 145, 10);
    EXPECT_EQ(picture->cursor().shape(), Qt::SizeFDiagCursor);
    form->Panel3MouseMove(picture, 20, 20);
    EXPECT_EQ(picture->cursor().shape(), Qt::DragMoveCursor);
    EXPECT_EQ(Frame(index), QRect(30, 20, 150, 100)) << "a move without a gesture changes nothing";
}

// The whole chain as the mouse drives it: the picture's events, the handlers,
// and positions that Qt gives relative to the picture where it is now.
TEST_F(Gesture, DragWithTheMouseKeepsThePressPointUnderThePointer)
{
    const int index = PlaceAt(QRect(30, 20, 150, 100));
    SlotPicture* picture = Picture(index);
    const QPoint pressedAt = picture->mapToGlobal(QPoint(50, 40));

    QTest::mousePress(picture, Qt::LeftButton, {}, picture->mapFromGlobal(pressedAt));
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(picture, picture->mapFromGlobal(pressedAt + QPoint(10 * step, 5 * step)));
    QTest::mouseRelease(picture, Qt::LeftButton, {},
                        picture->mapFromGlobal(pressedAt + QPoint(40, 20)));

    EXPECT_EQ(Frame(index), QRect(70, 40, 150, 100));
    EXPECT_EQ(form->GestureState().DragMode, DragNone);
}

}  // namespace
