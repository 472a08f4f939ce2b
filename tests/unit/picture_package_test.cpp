// Picture packages in the window: which picture takes which cell, and the
// real window filling its page from a template in one undo step.
#include "packages/PackageDialog.h"
#include "packages/PackagePage.h"
#include "packages/PictureTemplate.h"
#include "undo/UndoCommands.h"
#include "tests/unit/page_editing_support.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

// ---- Which picture goes where ----

TemplateCell Cell(double width, double height, bool turns = false) { return {QRectF(0, 0, width, height), turns}; }

// One call of AssignCells and its answer. Each entry of taken gives the cell, the picture and
// whether the picture is turned; a cell left empty has no entry at all.
struct AssignRow {
    const char* name;
    std::vector<TemplateCell> cells;
    std::vector<QSize> pictures;
    PackageFill fill;
    std::vector<CellTaken> taken;
};

// Works on plain sizes, with no window or stored pictures, so the rules of who goes where are
// checked apart from the page.
class AssignCellsTest : public ::testing::TestWithParam<AssignRow> {};

TEST_P(AssignCellsTest, GivesEachCellItsPicture)
{
    const AssignRow& row = GetParam();
    EXPECT_EQ(AssignCells(row.cells, row.pictures, row.fill), row.taken);
}

// Only the last allows turning. It lies wide, so a 300 x 400 picture is turned to go in and a 400
// x 300 one is not.
const TemplateCell portrait = Cell(35, 45), landscape = Cell(45, 35), turning = Cell(127, 88.9, true);

// With pictures in order, cell n takes picture n until either list runs out. Turning needs both a
// cell that allows it and a picture standing the other way: the 300 x 400 picture stays upright in
// the 45 x 35 cell, and a square has no other way to stand.
INSTANTIATE_TEST_SUITE_P(
    Cells, AssignCellsTest,
    ::testing::Values(
        AssignRow{"one_picture_in_every_cell", {portrait, portrait, portrait}, {{300, 400}},
                  PackageFill::OnePictureManyTimes, {{0, 0, false}, {1, 0, false}, {2, 0, false}}},
        AssignRow{"more_cells_than_pictures_leave_cells_empty", {portrait, portrait, portrait},
                  {{300, 400}, {400, 300}}, PackageFill::PicturesInOrder, {{0, 0, false}, {1, 1, false}}},
        AssignRow{"more_pictures_than_cells_leave_pictures_out", {portrait}, {{300, 400}, {400, 300}},
                  PackageFill::PicturesInOrder, {{0, 0, false}}},
        AssignRow{"a_cell_that_allows_it_turns_a_picture_standing_the_other_way", {turning, turning},
                  {{300, 400}, {400, 300}}, PackageFill::PicturesInOrder, {{0, 0, true}, {1, 1, false}}},
        AssignRow{"a_cell_that_does_not_allow_it_cuts_instead", {landscape}, {{300, 400}},
                  PackageFill::OnePictureManyTimes, {{0, 0, false}}},
        AssignRow{"a_square_never_turns", {turning}, {{300, 300}}, PackageFill::OnePictureManyTimes,
                  {{0, 0, false}}},
        AssignRow{"no_picture_takes_no_cell", {portrait}, {}, PackageFill::PicturesInOrder, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The window ----

const PictureTemplate& Named(const std::vector<PictureTemplate>& templates, const QString& prefix)
{
    // The first name that begins with the prefix wins, so a prefix must be long enough to tell
    // templates apart, as "Contact sheet 4" and "Contact sheet 5" are.
    const auto found = std::find_if(templates.begin(), templates.end(),
                                    [&](const PictureTemplate& layout) { return layout.name.startsWith(prefix); });
    EXPECT_NE(found, templates.end()) << prefix.toStdString();
    // Returns the element itself, not a copy: the dialog test works out its index from its
    // address. The list must therefore outlive the reference.
    return *found;
}

// GoogleTest builds the fixture anew for each test, so every test has its own template list.
class PicturePackageWindow : public editing_test::EditingTest {
protected:
    std::vector<PictureTemplate> templates = BuiltInTemplates();

    // Takes the page as it is at the call. A list kept from before a command can be compared with
    // one taken after it.
    std::vector<PlacedPicture> Pictures() const { return CapturePage(*form).pictures; }
};

TEST_F(PicturePackageWindow, IdPhotosFillThePageWithTheCurrentPictureCutToCellsOfTheirSize)
{
    UseMillimetres();
    Place(60, 40);                                        // stays: the other pictures go
    const int photo = Place(300, 400);
    // The template is filled with the current picture, so the photo is chosen explicitly before
    // the call.
    form->MakeCurrent(photo);
    // An empty string is success; otherwise the answer says why nothing was placed.
    ASSERT_EQ(form->ApplyPicturePackage(Named(templates, "ID photos"), PackageFill::OnePictureManyTimes,
                                        PictureFit::FillAndCut),
              QString());
    // Filling the page leaves work to the job queue, so the pictures are looked at after it has
    // ended.
    WaitForJobs(*form);

    // 203.2 x 269.2 mm hold 5 x 5 cells of 35 x 45 mm 2 mm apart, each
    // 35 x 45 mm on paper to the micrometre.
    const std::vector<PlacedPicture> pictures = Pictures();
    // Five cells across take 5 x 35 + 4 x 2 = 183 mm, and a sixth would need 220 of the 203.2.
    // Five down take 233 mm, and a sixth would need 280 of the 269.2.
    ASSERT_EQ(pictures.size(), 25u);
    const StoredPictureRef shared = pictures.front().picture;
    for (const PlacedPicture& placed : pictures) {
        EXPECT_EQ(placed.paper.size(), QSize(35'000, 45'000));
        // All the cells refer to one stored picture and differ in their place.
        EXPECT_EQ(placed.picture, shared);
        // A 3:4 photo in a 7:9 cell loses a little of its height.
        EXPECT_NEAR(placed.view.crop.width(), 1.0, 1e-9);
        // 0.75 / 0.7778 = 0.964 of the height is kept, while the full width stays. The tolerance
        // leaves room for cutting at whole pixels.
        EXPECT_NEAR(placed.view.crop.height(), (300.0 / 400.0) / (70.0 / 90.0), 0.01);
        EXPECT_NEAR(placed.widthToHeight, 70.0 / 90.0, 0.01);
    }
    // QRect::right() is left + width - 1, hence the further 1 to get the gap itself.
    EXPECT_EQ(pictures[1].paper.left() - pictures[0].paper.right() - 1, 2'000);  // 2 mm

    // One step back is the page as it was.
    form->Undo1Click();
    // Both pictures are back after a single undo, so removing the old ones and placing 25 new ones
    // is one step in the history.
    EXPECT_EQ(Pictures().size(), 2u);
    form->Redo1Click();
    EXPECT_EQ(Pictures().size(), 25u);
}

TEST_F(PicturePackageWindow, AContactSheetTakesThePlacedPicturesInOrderWholeWithTheirNames)
{
    // The middle picture stands upright, 40 x 60, and the two around it lie wide, so one in the
    // wrong cell or stretched to its cell would show.
    for (int index = 0; index < 3; ++index)
        Place(index == 1 ? 40 : 60, index == 1 ? 60 : 40);
    ASSERT_EQ(form->ApplyPicturePackage(Named(templates, "Contact sheet 4"), PackageFill::PicturesInOrder,
                                        PictureFit::WholePicture),
              QString());
    WaitForJobs(*form);
    const std::vector<PlacedPicture> pictures = Pictures();
    ASSERT_EQ(pictures.size(), 3u);
    for (const PlacedPicture& placed : pictures) {
        EXPECT_TRUE(placed.view.ShowsWhole());
        EXPECT_TRUE(placed.view.caption);
    }
    // The portrait picture keeps its proportions in its cell.
    const PlacedPicture& tall = *std::find_if(pictures.begin(), pictures.end(),
                                              [](const PlacedPicture& placed) { return placed.slot == 1; });
    // The frame shrinks to the picture's own proportions, 40 / 60 = 0.667, instead of filling the
    // cell. Sides of whole micrometres stay well within the tolerance.
    EXPECT_NEAR(double(tall.paper.width()) / tall.paper.height(), 40.0 / 60.0, 0.001);
}

TEST_F(PicturePackageWindow, ATemplateForOtherPaperPlacesNothingAndSaysWhy)
{
    const int photo = Place(300, 400);
    form->MakeCurrent(photo);
    // Kept so that the whole page can be compared afterwards, not just the number of its pictures.
    const std::vector<PlacedPicture> before = Pictures();
    const QString fault = form->ApplyPicturePackage(Named(templates, "One 5"), PackageFill::OnePictureManyTimes,
                                                    PictureFit::FillAndCut);
    EXPECT_TRUE(fault.contains(QStringLiteral("Letter"))) << fault.toStdString();
    EXPECT_EQ(Pictures(), before);
    // A refused template must not leave an empty step behind, or the next undo would seem to do
    // nothing.
    EXPECT_EQ(form->UndoState()->history.UndoSteps(), 1);  // placing the picture, nothing more
}

TEST_F(PicturePackageWindow, PicturesStandingTheOtherWayAreTurnedIntoCellsThatAllowIt)
{
    UseMillimetres();
    const int photo = Place(400, 300);
    form->MakeCurrent(photo);
    ASSERT_EQ(form->ApplyPicturePackage(Named(templates, "Wallet"), PackageFill::OnePictureManyTimes,
                                        PictureFit::FillAndCut),
              QString());
    WaitForJobs(*form);
    const std::vector<PlacedPicture> pictures = Pictures();
    // Without this an empty page would pass, since the loop would check nothing.
    ASSERT_FALSE(pictures.empty());
    for (const PlacedPicture& placed : pictures) {
        // The size is that after the turn: the 400 x 300 picture, turned by one quarter, reads 300
        // x 400.
        EXPECT_EQ(placed.picture->Size(), QSize(300, 400));
        EXPECT_EQ(placed.picture->Turns(), 1);
        // 2.5 x 3.5 in, exactly.
        EXPECT_EQ(placed.paper.size(), QSize(63'500, 88'900));
    }
}

TEST_F(PicturePackageWindow, TheDialogOffersOnlyWhatThePageAllows)
{
    // Sizes in millimetres. The printable part leaves 6.35 mm on every side: 215.9 - 12.7 = 203.2
    // and 279.4 - 12.7 = 266.7.
    const PackagePaper letter{QStringLiteral("Letter"), QSizeF(215.9, 279.4), QRectF(6.35, 6.35, 203.2, 266.7)};
    PicturePackageDialog empty(templates, letter, false, 0, {});
    EXPECT_FALSE(empty.OkButton()->isEnabled()) << "no picture to fill cells with";
    PicturePackageDialog dialog(templates, letter, true, 1, {QStringLiteral("broken.zpt: line 2: unknown key")});
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    EXPECT_FALSE(dialog.Preview()->Cells().empty());
    // The index is the distance of the found element from the start of the list, which holds
    // because the dialog was given the same list in the same order.
    dialog.Choose(int(&Named(templates, "Four 4") - templates.data()));
    // Four pictures of 101.6 x 152.4 mm cover about 61'900 square millimetres and the printable
    // part has about 54'200, so no arrangement could fit them.
    EXPECT_FALSE(dialog.OkButton()->isEnabled()) << "four 4 x 6 in do not fit on Letter";
    EXPECT_TRUE(dialog.Preview()->Cells().empty());
    EXPECT_FALSE(dialog.MessageLabel()->text().isEmpty());
    dialog.Choose(int(&Named(templates, "Contact sheet 5") - templates.data()));
    // Choosing the template is enough to set both the fill and the fit; the test sets neither. It
    // also shows that the dialog recovers from a template that did not fit.
    EXPECT_EQ(dialog.Fill(), PackageFill::PicturesInOrder);
    EXPECT_EQ(dialog.Fit(), PictureFit::WholePicture);
    // The preview shows all the template's cells, though the dialog was told of a single picture.
    EXPECT_EQ(dialog.Preview()->Cells().size(), 35u);
}

}  // namespace
