/*
 * Sends mouse events to the picture button, paints it into an image and compares single pixels
 * with the expected colours. MButtonFixture supplies a 49 x 41 button with a fixed palette, and
 * halfEdgeColours reduces its frame to eight samples that are held against the raised, sunken and
 * hidden patterns. Where the moment of drawing matters, the tests read the screen or count paints
 * instead of rendering afresh. The drop-down tests start a timer before the press, because the
 * menu is open while the press is still being handled. The last test checks the picture rectangle
 * by arithmetic, without a widget.
 */
#include "controls/mbutton.h"

#include "control_test_support.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

using namespace controltest;

namespace {

// One pixel from the middle of each of the eight half edges, in order: left
// side lower and upper half, top left and right half, right side upper and
// lower half, bottom right and left half.
std::array<QColor, 8> halfEdgeColours(const QImage& image)
{
    const int w = image.width();
    const int h = image.height();
    // For the 49 x 41 button the points are (0, 30), (0, 10), (12, 0), (36, 0), (48, 10), (48,
    // 30), (36, 40) and (12, 40). None is a corner or lies at the middle of a side, where two half
    // edges meet.
    const QPoint samples[8] = {{0, (h - 1 + h / 2 + 1) / 2}, {0, h / 4},     {w / 4, 0},
                               {3 * w / 4, 0},                {w - 1, h / 4}, {w - 1, 3 * h / 4},
                               {3 * w / 4, h - 1},            {w / 4, h - 1}};
    std::array<QColor, 8> colours;
    for (int edge = 0; edge < 8; ++edge)
        colours[edge] = at(image, samples[edge].x(), samples[edge].y());
    return colours;
}

const QColor L = midlight;    // ColorLight
const QColor D = darkShadow;  // ColorDark
// Indices 0 to 3 are the left and top edges, 4 to 7 the right and bottom ones, so light comes from
// the top left; sunken swaps the two groups.
const std::array<QColor, 8> raised{L, L, L, L, D, D, D, D};
const std::array<QColor, 8> sunken{D, D, D, D, L, L, L, L};
const std::array<QColor, 8> hidden{face, face, face, face, face, face, face, face};

QPixmap solid(QSize size, const QColor& colour)
{
    QPixmap picture(size);
    picture.fill(colour);
    return picture;
}

struct MButtonFixture : ::testing::Test {
    TMButton button;
    MButtonFixture()
    {
        button.setPalette(fixedPalette());
        // Both sizes are odd, so the halves are unequal: 49 / 2 = 24 makes x = 23 the last column
        // of the left half and x = 24 the first of the right.
        button.resize(49, 41);
    }
};

struct RockerCase {
    int pressX;
    bool clickLeft;
    std::array<QColor, 8> edges;
    QColor at23, at24;  // the top row either side of the middle
};

void PrintTo(const RockerCase& row, std::ostream* out)
{
    *out << "press at x " << row.pressX;
}

class MButtonRocker : public MButtonFixture, public ::testing::WithParamInterface<RockerCase> {};

TEST_P(MButtonRocker, PressedLookOnlyOnThePressedHalf)
{
    const RockerCase& row = GetParam();
    button.setRockerLR(true);
    // Press and release are sent apart so that the button can be rendered while it is held down.
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(row.pressX, 20));
    const QImage image = render(button);
    EXPECT_EQ(button.ClickLeft(), row.clickLeft);
    EXPECT_EQ(halfEdgeColours(image), row.edges);
    EXPECT_EQ(at(image, 23, 0), row.at23);
    EXPECT_EQ(at(image, 24, 0), row.at24);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(row.pressX, 20));
    EXPECT_EQ(halfEdgeColours(render(button)), raised);
}

// A press at 23 turns over the samples of the left half, indices 0, 1, 2 and 7, and leaves the
// right half raised; a press at 24 turns over 3, 4, 5 and 6. The two top pixels beside the middle
// show that the change of colour falls exactly between 23 and 24.
INSTANTIATE_TEST_SUITE_P(Halves, MButtonRocker,
                         ::testing::Values(RockerCase{23, true, {D, D, D, L, D, D, D, L}, D, L},
                                           RockerCase{24, false, {L, L, L, D, L, L, L, D}, L, D}));

TEST_F(MButtonFixture, FrameCornersBelongToTheirHalfEdges)
{
    const QImage image = render(button);
    // Two corners lie where a light and a dark edge meet. The bottom left one takes the light of
    // the left side, the top right one the dark of the right side.
    EXPECT_EQ(at(image, 0, 40), L) << "the path starts at the bottom left";
    EXPECT_EQ(at(image, 0, 0), L);
    EXPECT_EQ(at(image, 48, 0), D);
    EXPECT_EQ(at(image, 48, 40), D);
    EXPECT_EQ(at(image, 1, 1), face);
}

TEST_F(MButtonFixture, StretchedPictureFillsTheSquareTakenFromTheHeight)
{
    button.resize(100, 40);
    button.setBitmap(solid({10, 10}, Qt::red));
    const QImage image = render(button);
    EXPECT_EQ(at(image, 2, 2), QColor(Qt::red));
    // The picture runs from 2 to 35 in both directions, 34 pixels, although the button is 100
    // wide; 36 is the first pixel outside it.
    EXPECT_EQ(at(image, 35, 35), QColor(Qt::red));
    EXPECT_EQ(at(image, 36, 36), face);
    EXPECT_EQ(at(image, 36, 10), face);
    EXPECT_EQ(at(image, 10, 36), face);
    EXPECT_EQ(at(image, 60, 20), face) << "the rest of the width stays empty";
    EXPECT_EQ(at(image, 1, 20), face);
}

TEST_F(MButtonFixture, UnstretchedPictureIsCentredAndClipped)
{
    button.setStretch(false);
    button.setBitmap(solid({10, 10}, Qt::red));
    QImage image = render(button);
    EXPECT_EQ(at(image, 19, 15), QColor(Qt::red)) << "left (49 - 10) / 2 = 19, top (41 - 10) / 2 = 15";
    // The last picture pixel is 19 + 10 - 1 = 28 across and 15 + 10 - 1 = 24 down, so (29, 25) is
    // bare again.
    EXPECT_EQ(at(image, 28, 24), QColor(Qt::red));
    EXPECT_EQ(at(image, 18, 15), face);
    EXPECT_EQ(at(image, 29, 25), face);

    // With 60 x 60 the picture starts at (49 - 60) / 2 = -5 and (41 - 60) / 2 = -9. It covers both
    // corners tested below, so it is also drawn over the frame.
    button.setBitmap(solid({60, 60}, Qt::red));
    image = render(button);
    EXPECT_EQ(at(image, 0, 0), QColor(Qt::red)) << "a picture larger than the button starts off its edges";
    EXPECT_EQ(at(image, 48, 40), QColor(Qt::red));
}

TEST_F(MButtonFixture, LatchKeepsTheButtonDownUntilTheNextPress)
{
    button.setLatch(true);
    // A click is a press and a release, so the button staying down afterwards is the work of the
    // latch.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(button.Down());
    EXPECT_EQ(halfEdgeColours(render(button)), sunken);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(button.Down());
    EXPECT_EQ(halfEdgeColours(render(button)), raised);
}

TEST_F(MButtonFixture, WithoutLatchDownOnlyWhilePressed)
{
    button.setBorder(false);
    EXPECT_EQ(halfEdgeColours(render(button)), hidden);
    // The middle button presses the control just as the left one does.
    QTest::mousePress(&button, Qt::MiddleButton, {}, QPoint(10, 10));
    EXPECT_EQ(halfEdgeColours(render(button)), sunken) << "the pressed frame shows even without Border";
    QTest::mouseRelease(&button, Qt::MiddleButton, {}, QPoint(10, 10));
    EXPECT_FALSE(button.Down());
    EXPECT_EQ(halfEdgeColours(render(button)), hidden);
}

TEST_F(MButtonFixture, RightButtonChangesNothing)
{
    QSignalSpy clicks(&button, &TCustomControl::clicked);
    QTest::mousePress(&button, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_FALSE(button.Down());
    QTest::mouseRelease(&button, Qt::RightButton, {}, QPoint(10, 10));
    button.setLatch(true);
    // The button is latched down first, so a right click that was handled like a left one would
    // release it and show up in Down.
    button.setDown(true);
    QTest::mouseClick(&button, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_TRUE(button.Down());
    EXPECT_EQ(clicks.count(), 0);
    // This left click shows that the spy does count, so the zero above means something.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks.count(), 1);
}

// What is on screen, as the window's backing store holds it.
QImage onScreen(QWidget& widget)
{
    // Rendering would paint the widget anew and hide a repaint that never came; grabbing shows
    // what was really painted.
    return widget.screen()->grabWindow(widget.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

TEST_F(MButtonFixture, FlatButtonGreetsThePointerWithItsFrame)
{
    button.setBorder(false);
    showAndWait(button);
    EXPECT_EQ(halfEdgeColours(onScreen(button)), hidden);

    QTest::mouseMove(&button, QPoint(10, 10));
    EXPECT_EQ(halfEdgeColours(onScreen(button)), raised) << "drawn as the pointer arrives";

    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 10));
    // A repaint asked for with update() waits in the event queue, so the queue is run before the
    // screen is read.
    QApplication::processEvents();
    EXPECT_EQ(halfEdgeColours(onScreen(button)), hidden) << "gone after a press and release";

    QTest::mouseMove(&button, QPoint(12, 12));
    EXPECT_EQ(halfEdgeColours(onScreen(button)), raised) << "back on the next move";

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    QApplication::processEvents();
    EXPECT_EQ(halfEdgeColours(onScreen(button)), hidden) << "gone when the pointer leaves";
}

TEST_F(MButtonFixture, DropDownMenuOpensUnderTheButtonAndEndsItUp)
{
    button.move(100, 100);
    showAndWait(button);
    QMenu menu;
    menu.addAction(QStringLiteral("First"));
    QPoint shownAt;
    bool downWhileOpen = false;
    // The press below does not return while the menu is open, so the timer must be started first:
    // it notes the state from inside and closes the menu.
    QTimer::singleShot(50, &menu, [&] {
        shownAt = menu.pos();
        downWhileOpen = button.Down();
        menu.close();
    });
    button.setDropDownMenu(&menu);
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
    // The button's rows are 0 to 40, so y = 41 is the first row below it.
    EXPECT_EQ(shownAt, button.mapToGlobal(QPoint(0, button.height())));
    EXPECT_TRUE(downWhileOpen);
    // Checked before the release is sent: closing the menu has already ended the press.
    EXPECT_FALSE(button.Down());
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(10, 10));
}

// A command in the menu may close the window that holds the button; the
// press that opened the menu then ends without touching the button again
// (the sanitizer build reports any use of it).
TEST(MButtonDropDown, CommandThatFreesTheButtonEndsThePressQuietly)
{
    // Window and button are on the heap because the menu command deletes the window, which takes
    // its child button along.
    auto* window = new QWidget;
    window->resize(100, 100);
    auto* button = new TMButton(window);
    button->resize(49, 41);
    showAndWait(*window);
    QPointer<QWidget> alive(window);
    QMenu menu;
    QAction* closeWindow = menu.addAction(QStringLiteral("Close"));
    QObject::connect(closeWindow, &QAction::triggered, [&] { delete window; });
    QTimer::singleShot(50, &menu, [&] {
        // trigger runs the connected lambda at once, so the window is gone before the menu closes
        // and while the button's press is still being handled.
        closeWindow->trigger();
        menu.close();
    });
    button->setDropDownMenu(&menu);

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), button->mapToGlobal(QPointF(10, 10)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    press.setAccepted(true);
    QApplication::sendEvent(button, &press);
    // The button pointer dangles by now; the QPointer turned null when the window was deleted and
    // can still be asked.
    EXPECT_TRUE(alive.isNull());
}

TEST_F(MButtonFixture, FlagsAlwaysRepaintColoursNever)
{
    showAndWait(button);
    EXPECT_EQ(paintsDuring(button, [&] { button.setBorder(true); }), 1) << "the current value still repaints";
    EXPECT_EQ(paintsDuring(button, [&] { button.setRockerUD(true); }), 1);
    EXPECT_EQ(paintsDuring(button, [&] { button.setColorDark(Qt::blue); }), 0);
    EXPECT_EQ(paintsDuring(button, [&] { button.setBitmap(solid({4, 4}, Qt::green)); }), 1);
    // Index 7 is the left half of the bottom edge, dark on a raised button.
    EXPECT_EQ(halfEdgeColours(render(button))[7], QColor(Qt::blue)) << "the new colour shows at the next paint";
}

TEST(MButtonGeometry, PictureRectangle)
{
    EXPECT_EQ(MButtonPictureRect({100, 40}, true, {10, 10}), QRect(QPoint(2, 2), QPoint(35, 35)));
    // (145 - 150) / 2 is -2, as integer division drops the fraction toward zero, and (145 - 100) /
    // 2 is 22.
    EXPECT_EQ(MButtonPictureRect({145, 145}, false, {150, 100}), QRect(-2, 22, 150, 100));
    EXPECT_TRUE(MButtonPictureRect({20, 5}, true, {10, 10}).isEmpty()) << "too low for a square";
}

}
