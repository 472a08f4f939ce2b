// Arrangement commands: grid on and off, aligning with the grid, centring,
// zooming to the page and the quarter turn.
#include "page/Arrangement.h"
#include "page/ImageSlots.h"
#include "controls/graphp.h"
#include "store/PictureStore.h"
#include "tests/unit/page_editing_support.h"

namespace {

struct AlignCase {
    int value;
    int expected;
};

// GoogleTest finds this by its argument type and prints a failing case as "15 -> 20" instead of
// raw bytes.
void PrintTo(const AlignCase& c, std::ostream* out) { *out << c.value << " -> " << c.expected; }

class AlignWithGrid : public ::testing::TestWithParam<AlignCase> {};

// Positive values round to the nearest line with halves going up, so 15 gives 20. Negative ones
// are cut toward zero instead: -7 gives 0 although -10 is nearer, and -15 gives -10.
TEST_P(AlignWithGrid, GoesToTheNearestLineHalvesUpNegativesTowardZero)
{
    EXPECT_EQ(AlignedToGrid(GetParam().value, 10), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Spacing10, AlignWithGrid,
                         ::testing::Values(AlignCase{15, 20}, AlignCase{14, 10}, AlignCase{-7, 0},
                                           AlignCase{-13, -10}, AlignCase{0, 0}, AlignCase{20, 20},
                                           AlignCase{5, 10}, AlignCase{-5, 0}, AlignCase{-15, -10},
                                           AlignCase{-20, -20}, AlignCase{1234, 1230}),
                         [](const auto& info) {
                             // GoogleTest allows no minus sign in the name of a test, so the
                             // negative values cannot be used in it as they stand.
                             return editing_test::PointName(info.param.value, info.param.expected);
                         });

// Half of the rest is cut toward zero: (301 - 100) / 2 = 100 and (301 - 400) / 2 = -49. A negative
// result means the frame begins outside the page.
TEST(CentreOnPage, SplitsTheRestEvenlyOrOverhangsBothSides)
{
    EXPECT_EQ(CentredOnPage(QSize(100, 50), QSize(301, 400)), QPoint(100, 175));
    EXPECT_EQ(CentredOnPage(QSize(400, 501), QSize(301, 400)), QPoint(-49, -50));
}

// The full width is taken if the height then fits: 320 / 1.5 = 213. At ratio 0.5 it would need 640
// of the 424 rows, so the height is filled instead and the width becomes 424 * 0.5 = 212.
TEST(ZoomToPage, FillsTheDimensionThatKeepsTheWholePictureOnThePage)
{
    const QSize page(320, 424);
    EXPECT_EQ(ZoomedToPage(page, 1.5, 1 / 1.5), QSize(320, 213));
    EXPECT_EQ(ZoomedToPage(page, 0.5, 2.0), QSize(212, 424));
    EXPECT_EQ(ZoomedToPage(page, 1.0, 1.0), QSize(320, 320));
    // A frame keeps at least one pixel a side, so that it can be clicked.
    EXPECT_EQ(ZoomedToPage(QSize(0, 0), 1.5, 1 / 1.5), QSize(1, 1));
}

using Arrangement = editing_test::EditingTest;

TEST_F(Arrangement, CommandsOnTheCurrentPictureDoNothingWithoutOne)
{
    const int index = PlaceAt(QRect(15, 14, 150, 100));
    const QSize bitmapSize = Picture(index)->Bitmap().size();
    form->MakeCurrent(-1);
    form->SnaptoGrid1Click();
    form->Centreonpage1Click();
    form->Zoomtomaximumsize1Click();
    form->SpeedButton10Click();
    // The quarter turn works through jobs; without the wait, a turn started by mistake could still
    // be under way when the frame is compared.
    WaitForJobs(*form);
    EXPECT_EQ(Frame(index), QRect(15, 14, 150, 100));
    EXPECT_EQ(Picture(index)->Bitmap().size(), bitmapSize);

    form->Alignallimageswithgrid1Click();
    EXPECT_EQ(Frame(index), QRect(20, 10, 150, 100)) << "align all needs no current picture";
    EXPECT_EQ(form->PageState().CurrentImage, -1);
}

// The picture placed last is the current one, so the single align moves the second frame. Sizes
// stay as they are, and aligning all does not change which picture is current.
TEST_F(Arrangement, AlignMovesOnlyTheCurrentFrameAlignAllMovesEvery)
{
    const int first = PlaceAt(QRect(15, 14, 150, 100));
    const int second = PlaceAt(QRect(-7, -13, 90, 60));
    form->SnaptoGrid1Click();
    EXPECT_EQ(Frame(second), QRect(0, -10, 90, 60));
    EXPECT_EQ(Frame(first), QRect(15, 14, 150, 100));

    form->Alignallimageswithgrid1Click();
    EXPECT_EQ(Frame(first), QRect(20, 10, 150, 100));
    EXPECT_EQ(form->PageState().CurrentImage, second);
}

TEST_F(Arrangement, CentreAndZoomUseThePage)
{
    const int index = PlaceAt(QRect(5, 5, 100, 50), 60, 40);  // ratio 1.5
    SetPage(301, 400);
    form->Centreonpage1Click();
    EXPECT_EQ(Frame(index), QRect(100, 175, 100, 50));

    form->Zoomtomaximumsize1Click();
    // The height follows the picture's ratio 1.5 and not the frame's 2.0: 301 / 1.5 is cut to 200.
    // Zooming also moves the frame to the page's top left corner.
    EXPECT_EQ(Frame(index), QRect(0, 0, 301, 200));
}

// The minus key can narrow a frame to nothing; zoom still gives the picture
// its proportions on the page.
TEST_F(Arrangement, ZoomOfAFrameWithoutWidthOrHeight)
{
    // The ratio comes from the slot, so a side of 0 is never divided by. At 2:3 the full width of
    // 320 would need 480 rows, so the height takes 424 and the width 424 * 2 / 3, cut to 282.
    const int index = PlaceAt(QRect(50, 60, 0, 40), 40, 60);  // ratio 2:3
    SetPage(320, 424);
    form->Zoomtomaximumsize1Click();
    EXPECT_EQ(Frame(index), QRect(0, 0, 282, 424));

    SetFrameOf(*form, form->PageState().SlotTable[index], QRect(10, 10, 40, 0));
    form->Zoomtomaximumsize1Click();
    EXPECT_EQ(Frame(index), QRect(0, 0, 282, 424));
}

TEST_F(Arrangement, QuarterTurnExchangesFrameBitmapAndRatiosTwiceBringsThemBack)
{
    const int index = PlaceAt(QRect(30, 20, 150, 100), 60, 40);
    // A reference, so it shows the slot as it is after each turn, while before keeps the picture
    // stored at the start for comparison.
    const ImageSlot& slot = form->PageState().SlotTable[index];
    const StoredPictureRef before = slot.Stored;
    const QByteArray original = orvimg_test::readFile(before->File());

    form->SpeedButton10Click();
    WaitForJobs(*form);
    // The top left corner stays in place and the two sides change places.
    EXPECT_EQ(Frame(index), QRect(30, 20, 100, 150));
    // The turn is a note beside the same original, which stays as it was.
    EXPECT_EQ(slot.Stored->File(), before->File());
    EXPECT_EQ(slot.Stored->Turns(), 1);
    EXPECT_EQ(slot.Stored->Size(), QSize(40, 60));
    EXPECT_EQ(orvimg_test::readFile(before->File()), original);
    EXPECT_EQ(slot.Stored->LoadScreenCopy().size(), QSize(40, 60));
    EXPECT_EQ(Picture(index)->Bitmap().size(), QSize(40, 60)) << "the worker makes the picture turned";
    EXPECT_DOUBLE_EQ(slot.WidthToHeight, 40.0 / 60.0);
    EXPECT_DOUBLE_EQ(slot.HeightToWidth, 60.0 / 40.0);
    // A quarter turn either way moves the red corner off the top left.
    EXPECT_FALSE(orvimg_test::near(orvimg_test::quadrantColours(Picture(index)->Bitmap())[0],
                                   orvimg_test::kTopLeft, 40));

    form->SpeedButton10Click();
    WaitForJobs(*form);
    EXPECT_EQ(Frame(index), QRect(30, 20, 150, 100));
    EXPECT_EQ(Picture(index)->Bitmap().size(), QSize(60, 40));
    EXPECT_DOUBLE_EQ(slot.WidthToHeight, 1.5);
    EXPECT_DOUBLE_EQ(slot.HeightToWidth, 40.0 / 60.0);
}

// The turn has to be complete before anything in the slot changes, so a failure leaves frame,
// stored picture and ratios together as they were.
TEST_F(Arrangement, QuarterTurnThatFailsLeavesTheSlotAsItWas)
{
    const int index = PlaceAt(QRect(30, 20, 150, 100), 60, 40);
    const ImageSlot& slot = form->PageState().SlotTable[index];
    const StoredPictureRef before = slot.Stored;
    // The screen copy is damaged, so there is nothing to turn for the screen.
    ASSERT_TRUE(QFile::resize(before->ScreenFile(), 20));

    form->SpeedButton10Click();
    WaitForJobs(*form);
    EXPECT_EQ(Frame(index), QRect(30, 20, 150, 100));
    EXPECT_EQ(slot.Stored, before);
    EXPECT_EQ(slot.Stored->Size(), QSize(60, 40));
    EXPECT_DOUBLE_EQ(slot.WidthToHeight, 1.5);
    // A third file here would be something the failed turn left behind.
    EXPECT_EQ(QDir(form->PageState().Pictures->Folder()).entryList(QDir::Files).size(), 2)
        << "the picture and its screen copy";
}

// setChecked does not emit clicked, so the handler is called by hand after the state it goes by
// has been set.
TEST_F(Arrangement, GridFollowsItsToggleAndMovesNoFrame)
{
    const int index = PlaceAt(QRect(15, 14, 150, 100));
    form->SpeedButton7()->setChecked(true);
    form->SpeedButton7Click();
    EXPECT_TRUE(form->GraphPaper1->isVisible());
    form->SpeedButton7()->setChecked(false);
    form->SpeedButton7Click();
    EXPECT_FALSE(form->GraphPaper1->isVisible());
    EXPECT_EQ(Frame(index), QRect(15, 14, 150, 100));
}

}  // namespace
