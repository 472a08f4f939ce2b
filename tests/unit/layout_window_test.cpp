// Saving the page as a layout and opening it again on a real window: file,
// clipboard and scanned pictures come back at their places on paper with
// their pixels, on another paper too; a layout moved with its pictures
// opens; missing pictures are listed; a bad file changes nothing.
#include "controls/graphp.h"
#include "page/PaperFrame.h"
#include "page/ImageSlots.h"
#include "page/FrameSize.h"
#include "layouts/LayoutCommands.h"
#include "layouts/LayoutFile.h"
#include "page/PageGeometry.h"
#include "page/PageLayout.h"
#include "store/PictureStore.h"
#include "undo/UndoCommands.h"
#include "platform/FileDialogs.h"
#include "tests/unit/slot_test_support.h"
#include "tests/support/PlatformDoubles.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QMenu>
#include <QTemporaryDir>
#include <QTransform>
#include <QToolButton>

#include <functional>
#include <map>
#include <tuple>
#include <vector>
#include <zip.h>

#include <sys/stat.h>

using namespace slot_test;

namespace {

// Drives a real form through its own handlers and compares what stands on the page before and
// after a layout goes to disk and back. LayoutWindow holds the common steps: build a page, answer
// the file dialog from a script, wait for the jobs, and take a copy of the page keyed by slot that
// outlives the window. Two parameterized fixtures build on it, one for undo and redo across pages
// of different settings, one for files that must be refused. Handlers start jobs, so page state is
// read after WaitForJobs. Some archives are written directly with libzip, to hold descriptions the
// window itself would not be asked to save.
const auto* const scannerConfiguration = ::testing::AddGlobalTestEnvironment(new ScannerConfiguration);

TEST(LayoutCommandTexts, DialogFolderRecentCaptionsAndTheMissingList)
{
    EXPECT_EQ(LayoutDialogFolder({}), QString());
    // The first entry decides, so the dialog starts in the folder of the layout at the head of the
    // list.
    EXPECT_EQ(LayoutDialogFolder({QStringLiteral("/home/ann/albums/2024.zolleta"), QStringLiteral("/tmp/x.zolleta")}),
              QStringLiteral("/home/ann/albums"));
    // In a menu text one ampersand marks the shortcut key, here the 2; the one in the folder name
    // must be doubled to show as itself.
    EXPECT_EQ(RecentLayoutCaption(2, QStringLiteral("/home/ann/Tom & Jerry.zolleta")),
              QStringLiteral("&2 /home/ann/Tom && Jerry.zolleta"));

    // Twenty names are more than the message lists: 1 to 16 are written out and the remaining 20 -
    // 16 = 4 are counted.
    QStringList missing;
    for (int i = 1; i <= 20; ++i)
        missing << QStringLiteral("/photos/%1.jpg").arg(i);
    const QString text = MissingPicturesText(QStringLiteral("/a/b.zolleta"), missing, false);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Some pictures of the layout “/a/b.zolleta”"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\n/photos/16.jpg\n… and 4 more"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("/photos/17.jpg")));
    // The last argument tells that nothing could be placed, which adds the sentence about the page
    // being kept.
    EXPECT_TRUE(MissingPicturesText(QStringLiteral("/a/b.zolleta"), {missing.first()}, true)
                    .contains(QStringLiteral("the page is left as it was")));
}

// What a test remembers of a placed picture.
struct Placed {
    QRect paper;  // micrometres
    // Held by value, so a comparison still works after the window that showed the picture has been
    // closed.
    QImage pixels;
    PictureOrigin origin;
};

// The assertions inside these helpers end the helper alone; the test that called it goes on with
// its next line.
class LayoutWindow : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        // The clipboard belongs to the whole process, so a picture copied by one test would
        // otherwise be there for the next.
        QGuiApplication::clipboard()->clear();
    }

    // Sets up SANE's own test backend: dll.conf names the backend to load, test.conf gives it one
    // device that delivers a fixed pattern. Both files have to be there before the scan is asked
    // for.
    static void OfferTestScanner()
    {
        const QDir sane(qEnvironmentVariable("SANE_CONFIG_DIR"));
        ASSERT_TRUE(orvimg_test::writeFile(sane.filePath(QStringLiteral("dll.conf")), "test\n"));
        ASSERT_TRUE(orvimg_test::writeFile(sane.filePath(QStringLiteral("test.conf")),
                                           "number_of_devices 1\ntest-picture \"Color pattern\"\n"));
    }

    // A page of a file picture turned a quarter, a picture pasted from the
    // clipboard and a scanned one, each moved to a place of its own.
    void MakePageOfEverySource(const QString& photo)
    {
        form->LoadImageFile(photo);
        WaitForJobs(*form);
        // The turn below acts on the current picture, so the loaded one has to be current first.
        ASSERT_EQ(form->PageState().CurrentImage, 0);
        form->SpeedButton10Click();
        WaitForJobs(*form);
        // The turned picture is 40 x 60, and 66 x 99 keeps those proportions of 2 to 3.
        SetFrameOf(*form, form->PageState().SlotTable[0], QRect(200, 12, 66, 99));

        QGuiApplication::clipboard()->setImage(orvimg_test::quadrantPicture(90, 30));
        form->loadclipClick();
        WaitForJobs(*form);
        ASSERT_EQ(form->PageState().CurrentImage, 1);
        // The frame starts 15 pixels left of the page's edge, so a negative place has to survive
        // the saving too. 120 x 40 keeps the 3 to 1 of the 90 x 30 picture.
        SetFrameOf(*form, form->PageState().SlotTable[1], QRect(-15, 300, 120, 40));

        OfferTestScanner();
        form->Acquireimage1Click();
        WaitForJobs(*form);
        ASSERT_EQ(form->PageState().CurrentImage, 2);
        SetFrameOf(*form, form->PageState().SlotTable[2], QRect(41, 77, 119, 150));
        form->UpdateStatus();
    }

    // Keyed by slot, so two pages compare picture by picture whatever the stacking of their
    // frames. Load reads the pixels anew for each call.
    std::map<int, Placed> PageNow() const
    {
        std::map<int, Placed> page;
        for (const PlacedPicture& placed : PicturesOnPage(form->PageState().SlotTable))
            page[placed.slot] = {placed.paper, placed.picture->Load(), placed.picture->Origin()};
        return page;
    }

    void SaveLayout(const QString& path)
    {
        // The answer is queued before the click, because the handler asks for the file name while
        // it runs.
        platform::ScriptedFileDialogs dialogs;
        dialogs.QueueAnswer(path);
        form->SaveLayoutAs1Click();
        WaitForJobs(*form);
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_TRUE(dialogs.Shown().front().save);
        EXPECT_EQ(dialogs.Shown().front().defaultSuffix, QStringLiteral("zolleta"));
        // The file is looked for after the wait, since the writing may still be under way when the
        // handler returns.
        ASSERT_TRUE(QFileInfo::exists(path));
    }

    // Checks that one dialog for opening was shown, not that the layout was accepted: refused
    // files and layouts with missing pictures go through here too, and the tests look at the
    // message boxes themselves.
    void OpenLayout(const QString& path)
    {
        platform::ScriptedFileDialogs dialogs;
        dialogs.QueueAnswer(path);
        form->OpenLayout1Click();
        WaitForJobs(*form);
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_FALSE(dialogs.Shown().front().save);
    }

    // A window started anew, as after closing the program.
    void Restart()
    {
        // The old window's pending deletions are finished before the new one starts, so the two do
        // not overlap. What the new window knows of earlier work comes from the settings.
        Close();
        FinishDeletions();
        Start();
    }

    // Layout folders left in the picture store after opening.
    QStringList UnpackFolders() const
    {
        // Expected to be empty both after a layout has been placed and after one has been refused.
        return QDir(form->PageState().Pictures->Folder()).entryList({QStringLiteral("layout-*")}, QDir::Dirs);
    }
};

void ExpectSamePage(const std::map<int, Placed>& actual, const std::map<int, Placed>& expected)
{
    // Equal sizes together with the lookup of each expected slot below mean that both pages fill
    // the same slots.
    ASSERT_EQ(actual.size(), expected.size());
    for (const auto& [slot, picture] : expected) {
        SCOPED_TRACE(slot);
        ASSERT_TRUE(actual.contains(slot));
        const Placed& now = actual.at(slot);
        EXPECT_EQ(now.paper, picture.paper);
        EXPECT_EQ(now.pixels.size(), picture.pixels.size());
        // Compared with == inside EXPECT_TRUE to keep a failure to one short message; the size is
        // checked apart, so a wrong size shows with its numbers.
        EXPECT_TRUE(now.pixels == picture.pixels) << "the pixels differ";
        EXPECT_EQ(now.origin.sourceFile, picture.origin.sourceFile);
        EXPECT_EQ(now.origin.quarterTurns, picture.origin.quarterTurns);
    }
}

TEST_F(LayoutWindow, TheLayoutItemsFormAGroupOfTheirOwnInTheFileMenu)
{
    QStringList names;
    for (const QAction* item : form->File1->actions())
        names << item->objectName();
    // The whole menu is compared in order, so an item added or moved anywhere in it has to be
    // entered here. The three layout items stand between N12 and N5.
    EXPECT_EQ(names, (QStringList{"Undo1", "Redo1", "N13", "LoadImage1", "loadclip1", "N10", "SavecurrentpageasBitmap1", "Twain1", "N12",
                                  "OpenLayout1", "RecentLayouts1", "SaveLayoutAs1", "N5", "Printersetup1", "Print1",
                                  "PrintCalibrationPage1", "CalibratePrinter1",
                                  "N6", "About1", "N11", "Exit1"}));
    // With no layout saved or opened yet there is nothing to list.
    EXPECT_FALSE(form->RecentLayouts1->menuAction()->isEnabled());
}

TEST_F(LayoutWindow, APageOfEverySourceComesBackAtItsPlacesWithItsPixels)
{
    const QString photo = SavePicture(Path(QStringLiteral("photo.png")), 60, 40);
    MakePageOfEverySource(photo);
    // Taken before saving, and the one reference for the three openings that follow.
    const std::map<int, Placed> saved = PageNow();
    ASSERT_EQ(saved.size(), 3u);
    // Only the file picture is named by its file; the others are carried.
    EXPECT_EQ(saved.at(0).origin.sourceFile, photo);
    EXPECT_EQ(saved.at(0).origin.quarterTurns, 1);
    // The 60 x 40 picture after its quarter turn: the pixels are already turned, and the origin
    // says by how much.
    EXPECT_EQ(saved.at(0).pixels.size(), QSize(40, 60));
    EXPECT_TRUE(saved.at(1).origin.sourceFile.isEmpty());
    EXPECT_TRUE(saved.at(2).origin.sourceFile.isEmpty());
    const QString layout = Path(QStringLiteral("album.zolleta"));
    SaveLayout(layout);

    // Over a page of other pictures, in the same window.
    form->ClearAllSlots();
    // Two pictures take slots 0 and 1, which the layout fills as well, so anything left of them
    // would show in the comparison.
    Place(30, 30);
    Place(30, 30);
    OpenLayout(layout);
    ExpectSamePage(PageNow(), saved);
    EXPECT_EQ(form->PageState().ImageCount, 3);
    // Opening leaves no picture current, unlike loading one, which makes it current.
    EXPECT_EQ(form->PageState().CurrentImage, -1);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(UnpackFolders(), QStringList());
    // On screen too a higher slot lies over a lower one, as printed.
    EXPECT_EQ(FramesBottomUp(),
              (QList<QFrame*>{form->PageState().SlotTable[0].Frame, form->PageState().SlotTable[1].Frame,
                              form->PageState().SlotTable[2].Frame}));

    // In a window started anew, from the recent layouts kept in the settings.
    Restart();
    // The layout has been both saved and opened by now and is still listed once.
    ASSERT_EQ(form->RecentLayoutList(), QStringList{layout});
    const QList<QAction*> recent = form->RecentLayouts1->actions();
    ASSERT_EQ(recent.size(), 1);
    EXPECT_TRUE(form->RecentLayouts1->menuAction()->isEnabled());
    // A recent layout opens without a file dialog, so no scripted answer is needed here.
    recent.front()->trigger();
    WaitForJobs(*form);
    ExpectSamePage(PageNow(), saved);

    // A picture of the opened layout saves as it came: the file by its path.
    const QString again = Path(QStringLiteral("again.zolleta"));
    // Saves pictures that themselves came out of a layout; the comparison below fails if their
    // source file or turns were lost on the way in.
    SaveLayout(again);
    form->ClearAllSlots();
    OpenLayout(again);
    ExpectSamePage(PageNow(), saved);
    // The latest comes first: opening the second layout puts it ahead of the one taken from the
    // recent list.
    EXPECT_EQ(form->RecentLayoutList(), (QStringList{again, layout}));
}

TEST_F(LayoutWindow, OnAnotherPaperAndInTheOtherUnitPicturesKeepTheirPlacesInInches)
{
    const QString photo = SavePicture(Path(QStringLiteral("photo.png")), 60, 40);
    form->SpeedButton9()->setChecked(true);  // millimetres
    // setChecked does not emit clicked, so the click handler is called by hand after the state has
    // been set.
    form->SpeedButton9Click();
    form->SpeedButton7()->setChecked(false);
    form->SpeedButton7Click();
    form->LoadImageFile(photo);
    WaitForJobs(*form);
    // At the 50.8 pixels an inch of the millimetre view, 127 and 254 are exactly 2.5 and 5 inches
    // from the edges.
    SetFrameOf(*form, form->PageState().SlotTable[0], QRect(127, 254, 150, 100));
    form->LoadImageFile(photo);
    WaitForJobs(*form);
    // Odd pixel counts fall on half millimetres: at 2 pixels a millimetre, -3 is -1.5 mm, or -1500
    // micrometres, and 77 is 38.5 mm.
    SetFrameOf(*form, form->PageState().SlotTable[1], QRect(-3, 509, 77, 51));
    const std::map<int, Placed> saved = PageNow();
    const QString layout = Path(QStringLiteral("album.zolleta"));
    SaveLayout(layout);
    Close();
    FinishDeletions();

    // Tabloid paper at 600 dpi, and a window that starts in inches.
    platform::FixedPrinter tabloid(11.0, 17.0, 600, 600);
    // Inches and a visible grid are the opposite of what the layout holds, so the checks after
    // opening can pass only if the layout's own settings were taken.
    WriteSettings("Metric=0\nGrid=1\n");
    Start();
    // Confirms the start in inches, at 40 pixels an inch, before the layout changes it.
    ASSERT_EQ(form->GeometryState().PreviewScale, 40.0);
    OpenLayout(layout);

    // The layout's unit and grid come with it.
    EXPECT_TRUE(form->SpeedButton9()->isChecked());
    EXPECT_EQ(form->GeometryState().PreviewScale, 50.8);
    EXPECT_TRUE(form->GraphPaper1->isHidden());
    EXPECT_FALSE(form->SpeedButton7()->isChecked());
    // 11 x 50.8 = 558.8 and 17 x 50.8 = 863.6, with the fractions cut off.
    EXPECT_EQ(form->Panel1->size(), QSize(558, 863)) << "the page is the tabloid's";
    ExpectSamePage(PageNow(), saved);
    // Goes from the saved micrometres back to pixels: 2.5 inches are 63500 micrometres, which at
    // 50.8 pixels an inch is 127 again.
    for (const auto& [slot, picture] : saved)
        EXPECT_EQ(form->PageState().SlotTable[slot].Frame->geometry(), PreviewFrameOf(picture.paper, 50.8));
}

// Everything of the page that undo and redo bring back: each frame bottom
// first with its slot and picture, the current picture, the unit, grid and
// orientation, and the page's size, which follows the paper.
struct WholePage {
    // Pictures are compared by address, so an equal copy loaded from disk does not pass: undo has
    // to bring back the same stored object.
    std::vector<std::tuple<int, QRect, const StoredPicture*>> frames;
    int current = -1;
    PageSettings settings;
    QSize pageSize;
    // Compares each member, so a field added here joins the comparison by itself, while the
    // printing below has to be extended by hand.
    bool operator==(const WholePage&) const = default;
};

// GoogleTest finds this by the type's namespace and uses it when a comparison fails, so it has to
// stay in the same namespace as WholePage.
void PrintTo(const WholePage& page, std::ostream* out)
{
    for (const auto& [slot, frame, picture] : page.frames) {
        *out << "slot " << slot << " at ";
        PrintTo(frame, out);
        *out << " picture " << picture << "; ";
    }
    *out << "current " << page.current << ", " << (page.settings.unit == DisplayUnit::Inches ? "inches" : "mm")
         << (page.settings.grid ? ", grid" : "")
         << (page.settings.orientation == PaperOrientation::Landscape ? ", landscape" : ", portrait") << ", page "
         << page.pageSize.width() << "x" << page.pageSize.height();
}

struct ReplacedPageCase {
    // Also becomes the end of the test's name, so it has to be unique in its list and made of
    // letters and digits.
    const char* name;
    PageSettings page;    // the page that opening the layout replaces
    PageSettings layout;  // the layout's
};

void PrintTo(const ReplacedPageCase& c, std::ostream* out) { *out << c.name; }

class LayoutOverPage : public LayoutWindow, public ::testing::WithParamInterface<ReplacedPageCase> {
protected:
    WholePage Whole() const
    {
        WholePage page;
        // The frames come in stacking order, and the Tag property leads from a frame back to its
        // slot; two pages with the same frames stacked differently are therefore unequal.
        for (const QFrame* frame : FramesBottomUp()) {
            const int slot = frame->property("Tag").toInt();
            page.frames.emplace_back(slot, frame->geometry(), form->PageState().SlotTable[slot].Stored.get());
        }
        page.current = form->PageState().CurrentImage;
        page.settings = CurrentPageSettings(*form);
        page.pageSize = form->Panel1->size();
        return page;
    }
};

// Opening a layout replaces the page; undo brings the very page back, and
// the step before it too, and redo the very layout, however unit and
// orientation differ between the two.
TEST_P(LayoutOverPage, UndoAndRedoBringBackEachPageExactly)
{
    const ReplacedPageCase& c = GetParam();
    const QString photo = SavePicture(Path(QStringLiteral("photo.png")), 60, 40);
    // The layout is made under its own settings first; the page it will replace is built
    // afterwards under the other ones.
    ShowPageSettings(*form, c.layout);
    form->LoadImageFile(photo);
    WaitForJobs(*form);
    SetFrameOf(*form, form->PageState().SlotTable[0], QRect(41, 77, 119, 150));
    const QString layout = Path(QStringLiteral("album.zolleta"));
    SaveLayout(layout);
    form->ClearAllSlots();

    // Frames that a carry into the other unit and back would move.
    ShowPageSettings(*form, c.page);
    Place(60, 40);
    SetFrameOf(*form, form->PageState().SlotTable[0], QRect(30, 30, 150, 100));
    // The state before the second picture came, which the second undo has to reach.
    const WholePage onePicture = Whole();
    Place(40, 60);
    // A height of 125 shows a loss by rounding: from millimetres to inches it is 125 x 40 / 50.8 =
    // 98.4, so 98, and back again 98 x 50.8 / 40 = 124.5, just under the half, so 124. Undo has to
    // give 125.
    SetFrameOf(*form, form->PageState().SlotTable[1], QRect(47, 61, 83, 125));
    // Raising one frame and then making the other picture current gives the page a stacking and a
    // selection that undo has to restore as well.
    form->PageState().SlotTable[0].Frame->raise();
    form->MakeCurrent(1);
    const WholePage replaced = Whole();
    // Makes sure that placing the pictures left the settings alone; otherwise the case would not
    // test the pair it is named for.
    ASSERT_EQ(replaced.settings, c.page);

    OpenLayout(layout);
    const WholePage opened = Whole();
    ASSERT_EQ(opened.settings, c.layout);
    ASSERT_EQ(opened.frames.size(), 1u);
    EXPECT_EQ(std::get<QRect>(opened.frames.front()), QRect(41, 77, 119, 150));

    // One undo takes back the whole opening: pictures, frames, current picture, unit, grid and
    // orientation.
    form->Undo1Click();
    EXPECT_EQ(Whole(), replaced);
    // Placing the second picture is the step undone here. Its frame, the raising and the selection
    // were set directly and make no steps of their own, so the page with one picture comes next.
    form->Undo1Click();
    EXPECT_EQ(Whole(), onePicture);
    form->Redo1Click();
    EXPECT_EQ(Whole(), replaced);
    form->Redo1Click();
    EXPECT_EQ(Whole(), opened);
    // Goes through the same step again, to show that undoing and redoing it has not worn the kept
    // page.
    form->Undo1Click();
    EXPECT_EQ(Whole(), replaced) << "the second time over too";
    EXPECT_TRUE(boxes.Shown().empty());
}

// The middle value is the grid. It differs between the two orientations of each unit, so a change
// of orientation within a unit changes the grid too.
constexpr PageSettings InchesPortrait{DisplayUnit::Inches, true, PaperOrientation::Portrait};
constexpr PageSettings InchesLandscape{DisplayUnit::Inches, false, PaperOrientation::Landscape};
constexpr PageSettings MillimetresPortrait{DisplayUnit::Millimetres, false, PaperOrientation::Portrait};
constexpr PageSettings MillimetresLandscape{DisplayUnit::Millimetres, true, PaperOrientation::Landscape};

// The first and fourth cases keep the unit and change orientation and grid, the second and third
// change unit and orientation, and the last changes nothing, so a replacement without any change
// of settings is covered too.
INSTANTIATE_TEST_SUITE_P(
    LayoutWindow, LayoutOverPage,
    ::testing::Values(ReplacedPageCase{"InchesPortraitByInchesLandscape", InchesPortrait, InchesLandscape},
                      ReplacedPageCase{"InchesLandscapeByMillimetresPortrait", InchesLandscape, MillimetresPortrait},
                      ReplacedPageCase{"MillimetresPortraitByInchesLandscape", MillimetresPortrait, InchesLandscape},
                      ReplacedPageCase{"MillimetresLandscapeByMillimetresPortrait", MillimetresLandscape,
                                       MillimetresPortrait},
                      ReplacedPageCase{"SameSettings", InchesPortrait, InchesPortrait}),
    [](const auto& info) { return std::string(info.param.name); });

// A picture cut to its frame, as a picture package leaves it, opens
// showing the same part of itself turned as it was, in a frame of the
// part's proportions; a carried picture keeps its caption.
TEST_F(LayoutWindow, PicturesCutToTheirFramesOpenShowingTheSameParts)
{
    form->LoadImageFile(SavePicture(Path(QStringLiteral("wide.png")), 80, 40));
    WaitForJobs(*form);
    form->SpeedButton10Click();  // now 40 x 80, its top left quadrant at the top right
    WaitForJobs(*form);
    QGuiApplication::clipboard()->setImage(orvimg_test::quadrantPicture(90, 30));
    form->loadclipClick();
    WaitForJobs(*form);
    ASSERT_EQ(form->PageState().ImageCount, 2);
    // In fractions of the turned picture: of 40 x 80 pixels this is the 20 x 40 part that starts
    // at x 20, y 0. Its proportions of 1 to 2 are those of the 50 x 100 frame below.
    const QRectF topRight(0.5, 0.0, 0.5, 0.5);
    {
        // The block bounds the change: the page is captured, edited and restored inside it, and
        // the change has ended before the layout is saved.
        const TForm1::PageChange change(*form);
        PageSnapshot page = CapturePage(*form);
        for (PlacedPicture& placed : page.pictures) {
            if (placed.slot == 0) {
                // Snapshots hold places on paper, so the pixel frame is converted with the scale
                // the page is shown at now.
                placed.paper = PaperFrameOf(QRect(10, 20, 50, 100), form->GeometryState().PreviewScale);
                placed.view = PictureView{topRight, false};
            } else {
                placed.paper = PaperFrameOf(QRect(100, 20, 90, 30), form->GeometryState().PreviewScale);
                // Sets the caption alone and leaves the view showing the whole picture, which is
                // checked again after opening.
                placed.view.caption = true;
            }
        }
        form->RestorePage(page);
    }
    const QString layout = Path(QStringLiteral("cut.zolleta"));
    SaveLayout(layout);
    Restart();
    OpenLayout(layout);

    ASSERT_EQ(form->PageState().ImageCount, 2);
    const ImageSlot& cut = form->PageState().SlotTable[0];
    EXPECT_EQ(cut.Frame->geometry(), QRect(10, 20, 50, 100));
    EXPECT_EQ(cut.View, (PictureView{topRight, false}));
    EXPECT_DOUBLE_EQ(cut.WidthToHeight, 0.5);
    // The quarter turn brought the top left quadrant to the top right, so the cut shows that
    // quadrant's colour and nothing else. A cut applied before the turn would show another one.
    EXPECT_TRUE(slot_test::ShowsOnly(cut.Picture, orvimg_test::kTopLeft));
    const ImageSlot& carried = form->PageState().SlotTable[1];
    EXPECT_TRUE(carried.View.ShowsWhole());
    EXPECT_TRUE(carried.View.caption);
    // The whole 90 x 30 picture, 90 / 30 = 3.
    EXPECT_DOUBLE_EQ(carried.WidthToHeight, 3.0);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(LayoutWindow, ALayoutMovedWithItsPicturesToAnotherFolderOpens)
{
    QDir root(folder.path());
    // The layout will lie in trip and the picture one folder below it, so the path between them
    // stays the same when trip is renamed.
    ASSERT_TRUE(root.mkpath(QStringLiteral("trip/photos")));
    const QString photo = SavePicture(Path(QStringLiteral("trip/photos/beach.png")), 80, 40);
    form->LoadImageFile(photo);
    WaitForJobs(*form);
    SetFrameOf(*form, form->PageState().SlotTable[0], QRect(10, 20, 150, 75));
    const std::map<int, Placed> saved = PageNow();
    SaveLayout(Path(QStringLiteral("trip/trip.zolleta")));
    form->ClearAllSlots();

    // After this the full path saved for the picture leads nowhere, and it can be found only from
    // where the layout lies.
    ASSERT_TRUE(root.rename(QStringLiteral("trip"), QStringLiteral("moved")));
    OpenLayout(Path(QStringLiteral("moved/trip.zolleta")));
    ASSERT_EQ(form->PageState().ImageCount, 1);
    EXPECT_EQ(form->PageState().SlotTable[0].Frame->geometry(), QRect(10, 20, 150, 75));
    EXPECT_TRUE(form->PageState().SlotTable[0].Stored->Load() == saved.at(0).pixels);
    // The picture takes the place it was found at as its source, not the path written in the
    // layout.
    EXPECT_EQ(form->PageState().SlotTable[0].Stored->Origin().sourceFile,
              Path(QStringLiteral("moved/photos/beach.png")));
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(LayoutWindow, MissingPicturesAreListedInOneMessageAndTheRestPlaced)
{
    const QString kept = SavePicture(Path(QStringLiteral("kept.png")), 60, 40);
    const QString gone = SavePicture(Path(QStringLiteral("gone.png")), 40, 40);
    const QString spoilt = SavePicture(Path(QStringLiteral("spoilt.png")), 40, 60);
    form->LoadImageFile(kept);
    WaitForJobs(*form);
    form->LoadImageFile(gone);
    WaitForJobs(*form);
    form->LoadImageFile(spoilt);
    WaitForJobs(*form);
    QGuiApplication::clipboard()->setImage(orvimg_test::quadrantPicture(20, 20));
    form->loadclipClick();
    WaitForJobs(*form);
    SetFrameOf(*form, form->PageState().SlotTable[0], QRect(5, 6, 150, 100));
    // The four pictures hold slots 0 to 3 in the order they came: kept, gone, spoilt and the one
    // from the clipboard.
    const std::map<int, Placed> before = PageNow();
    const QString layout = Path(QStringLiteral("album.zolleta"));
    SaveLayout(layout);
    form->ClearAllSlots();

    ASSERT_TRUE(QFile::remove(gone));
    // This file still exists but cannot be read as a picture, so the message has to give it
    // another reason than the removed one.
    ASSERT_TRUE(orvimg_test::writeFile(spoilt, "no longer a picture"));
    OpenLayout(layout);

    ASSERT_EQ(boxes.Shown().size(), 1u);
    const platform::MessageRequest& box = boxes.Shown().front();
    EXPECT_EQ(box.icon, platform::MessageIcon::Warning);
    EXPECT_TRUE(box.text.contains(gone + QStringLiteral(" not placed: no such file"))) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(spoilt + QStringLiteral(" not placed: not a picture"))) << box.text.toStdString();
    EXPECT_FALSE(box.text.contains(kept)) << box.text.toStdString();
    // The pictures that are left keep their slot numbers: the pasted one comes back in slot 3, not
    // moved up to slot 1. It needs no file of its own, since the layout carries it.
    ExpectSamePage(PageNow(), {{0, before.at(0)}, {3, before.at(3)}});

    // With none of its pictures left, a layout changes nothing.
    const QString only = SavePicture(Path(QStringLiteral("only.png")), 50, 50);
    form->ClearAllSlots();
    form->LoadImageFile(only);
    WaitForJobs(*form);
    const QString filesOnly = Path(QStringLiteral("files-only.zolleta"));
    SaveLayout(filesOnly);
    ASSERT_TRUE(QFile::remove(only));
    const std::map<int, Placed> page = PageNow();
    OpenLayout(filesOnly);
    // Boxes add up over the test, so this is the second, and the last one is read below.
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_TRUE(boxes.Shown().back().text.contains(QStringLiteral("left as it was")));
    ExpectSamePage(PageNow(), page);
}

struct BadLayout {
    const char* name;
    // Writes the file to be refused. It is given a layout just saved by the window, to spoil a
    // copy of it, and may ignore it.
    std::function<void(const QString& good, const QString& bad)> make;
    // A piece of the expected message, enough to tell the kinds of refusal apart.
    const char* told;
};

void PrintTo(const BadLayout& bad, std::ostream* out) { *out << bad.name; }

class BadLayoutFile : public LayoutWindow, public ::testing::WithParamInterface<BadLayout> {};

TEST_P(BadLayoutFile, SaysWhatIsWrongAndChangesNothing)
{
    const QString photo = SavePicture(Path(QStringLiteral("photo.png")), 60, 40);
    form->LoadImageFile(photo);
    WaitForJobs(*form);
    const QString good = Path(QStringLiteral("good.zolleta"));
    SaveLayout(good);
    // The page the layout would replace: another unit and frame.
    form->SpeedButton9()->setChecked(true);
    form->SpeedButton9Click();
    SetFrameOf(*form, form->PageState().SlotTable[0], QRect(7, 8, 100, 66));
    // A layout that opens leaves no picture current, so a current picture 0 afterwards shows that
    // the page was not replaced.
    form->MakeCurrent(0);
    form->UpdateStatus();
    const std::map<int, Placed> page = PageNow();
    // Keeps the stored picture itself, to check that slot 0 still holds the same object and not
    // one loaded again.
    const StoredPictureRef picture = form->PageState().SlotTable[0].Stored;
    const QString bad = Path(QStringLiteral("bad.zolleta"));
    GetParam().make(good, bad);

    OpenLayout(bad);

    ASSERT_EQ(boxes.Shown().size(), 1u);
    // A refused layout is an error, while one that opens with pictures missing gives a warning.
    EXPECT_EQ(boxes.Shown().front().icon, platform::MessageIcon::Error);
    EXPECT_TRUE(boxes.Shown().front().text.contains(QLatin1String(GetParam().told)))
        << boxes.Shown().front().text.toStdString();
    ExpectSamePage(PageNow(), page);
    EXPECT_EQ(form->PageState().SlotTable[0].Stored, picture);
    EXPECT_EQ(form->PageState().CurrentImage, 0);
    EXPECT_TRUE(form->SpeedButton9()->isChecked());
    // The good layout entered the list when it was saved; a refused file is not added.
    EXPECT_EQ(form->RecentLayoutList(), QStringList{good});
    EXPECT_EQ(UnpackFolders(), QStringList());
}

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes)
{
    EXPECT_TRUE(orvimg_test::writeFile(path, bytes));
}

// An archive holding a layout description and the members given, made
// without the program.
void WriteArchive(const QString& path, const QByteArray& description,
                  const std::map<QByteArray, QByteArray>& members = {})
{
    int error = 0;
    // Truncating empties an archive already at that path, so no members of an earlier one are left
    // in it.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    // The last argument 0 leaves the buffer with the caller. libzip reads it when the archive is
    // closed, so the description and the members' bytes have to live until then; as references to
    // the caller's arguments they do.
    zip_source_t* source = zip_source_buffer(archive, description.constData(), zip_uint64_t(description.size()), 0);
    ASSERT_GE(zip_file_add(archive, "layout.json", source, 0), 0);
    for (const auto& [name, bytes] : members) {
        zip_source_t* member = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        ASSERT_GE(zip_file_add(archive, name.constData(), member, 0), 0);
    }
    // The file is written here; until then the members are just noted down.
    ASSERT_EQ(zip_close(archive), 0);
}

// What the previous version wrote: a carried picture as a 24-bit bitmap
// already turned, with no turns of its own, beside a file picture named with
// the turns it had.
// What is not a regular file is refused as such, not as missing or as a
// full disk; a picture found beside the layout is told under that name.
TEST_F(LayoutWindow, SpecialFilesAreRefusedAsSuchAndEachUnderTheNameItWasFoundBy)
{
    const QString photo = SavePicture(Path(QStringLiteral("photo.png")), 60, 40);
    const QString pipe = Path(QStringLiteral("pipe.png"));
    // Opening a pipe that has no writer waits for one, so the kind of file has to be found out
    // before opening it, or the test would hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString beside = Path(QStringLiteral("beside.png"));
    ASSERT_TRUE(orvimg_test::writeFile(beside, "no longer a picture"));
    const QString layout = Path(QStringLiteral("special.zolleta"));
    QString pictures;
    const QStringList paths {pipe, QStringLiteral("/dev/zero"), QStringLiteral("/proc/self/mem"), folder.path()};
    // Gives the paths slots 0 to 3. Each entry ends with a comma, because two more entries follow
    // it in the archive's list.
    for (qsizetype slot = 0; slot < paths.size(); ++slot)
        pictures += QStringLiteral(R"({"slot": %1, "x": 1, "y": 1, "width": 1, "height": 1, "quarterTurns": 0,
                                      "path": "%2"},)")
                        .arg(slot)
                        .arg(paths[slot]);
    // Slot 8 names a full path that does not exist and a relative one that does. Slot 9 is a good
    // picture, so the layout opens and the others are told as not placed. Both texts go in with
    // one call of arg, so a percent sign inside a path is not taken for a place to fill.
    WriteArchive(layout,
                 QStringLiteral(R"({"format": "zolleta-layout", "version": 1,
                     "settings": {"unit": "inches", "grid": false, "orientation": "portrait"},
                     "pictures": [%1
                                  {"slot": 8, "x": 3, "y": 1, "width": 1, "height": 1, "quarterTurns": 0,
                                   "path": "/gone/elsewhere.png", "relativePath": "beside.png"},
                                  {"slot": 9, "x": 3, "y": 3, "width": 1, "height": 1, "quarterTurns": 0,
                                   "path": "%2"}]})")
                     .arg(pictures, photo)
                     .toUtf8(),
                 {});
    OpenLayout(layout);
    EXPECT_EQ(form->PageState().ImageCount, 1);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    const QString text = boxes.Shown().front().text;
    for (const QString& path : paths)
        EXPECT_TRUE(text.contains(path + QStringLiteral(" not placed: it is not a regular file"))) << text.toStdString();
    // The picture was found by its relative path, so the message names that file and, as checked
    // next, not the full path that led nowhere.
    EXPECT_TRUE(text.contains(beside + QStringLiteral(" not placed: not a picture"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("elsewhere"))) << text.toStdString();
}

TEST_F(LayoutWindow, ALayoutCarryingABitmapOpensAsBeforeAndSavesItLossless)
{
    const QString photo = SavePicture(Path(QStringLiteral("photo.png")), 60, 40);
    const QImage carried = orvimg_test::quadrantPicture(40, 60);
    const QString bitmap = Path(QStringLiteral("carried.bmp"));
    ASSERT_TRUE(WriteBitmap24(bitmap, carried));
    const QString layout = Path(QStringLiteral("old.zolleta"));
    // Both pictures get frames of 1 x 1.5 inches, the proportions of 40 x 60. The file picture
    // reaches them by its one quarter turn; the carried bitmap has that shape already and is given
    // no turns.
    WriteArchive(layout,
                 QStringLiteral(R"({"format": "zolleta-layout", "version": 1,
                     "settings": {"unit": "inches", "grid": false, "orientation": "portrait"},
                     "pictures": [{"slot": 0, "x": 1, "y": 1, "width": 1, "height": 1.5, "quarterTurns": 1,
                                   "path": "%1", "relativePath": "photo.png"},
                                  {"slot": 1, "x": 3, "y": 1, "width": 1, "height": 1.5, "quarterTurns": 0,
                                   "carried": "pictures/1.bmp"}]})")
                     .arg(photo)
                     .toUtf8(),
                 {{"pictures/1.bmp", Bytes(bitmap)}});
    OpenLayout(layout);
    ASSERT_EQ(form->PageState().ImageCount, 2);
    EXPECT_TRUE(boxes.Shown().empty());
    const StoredPicture& file = *form->PageState().SlotTable[0].Stored;
    EXPECT_EQ(file.Origin().sourceFile, photo);
    EXPECT_EQ(file.Origin().quarterTurns, 1);
    EXPECT_EQ(file.Turns(), 1);
    EXPECT_EQ(file.Size(), QSize(40, 60));
    // One quarter turn is 90 degrees clockwise. The expected picture is brought to the same pixel
    // format first, since images of different formats do not compare equal.
    EXPECT_TRUE(file.Load() ==
                orvimg_test::quadrantPicture(60, 40).transformed(QTransform().rotate(90)).convertToFormat(
                    QImage::Format_RGB32));
    const StoredPicture& kept = *form->PageState().SlotTable[1].Stored;
    EXPECT_EQ(kept.Turns(), 0);
    EXPECT_EQ(kept.Size(), QSize(40, 60));
    EXPECT_EQ(QImageReader(kept.File()).format(), QByteArray("png")) << "converted as it was read";
    EXPECT_TRUE(kept.Load() == carried.convertToFormat(QImage::Format_RGB32));

    const QString again = Path(QStringLiteral("again.zolleta"));
    SaveLayout(again);
    QTemporaryDir extracted;
    // Reads the saved layout without a window, to see what was written. The carried pictures are
    // unpacked into the temporary folder, which has to last until they have been looked at.
    const LayoutReading reading = ReadLayoutFile(again, extracted.path());
    ASSERT_TRUE(reading.layout);
    ASSERT_EQ(reading.layout->pictures.size(), 2u);
    EXPECT_EQ(reading.layout->pictures[0].quarterTurns, 1);
    EXPECT_EQ(QImageReader(reading.layout->pictures[1].carriedFile).format(), QByteArray("png"));
    // The conversion to PNG adds no turn, so the picture will not be turned again at the next
    // opening.
    EXPECT_EQ(reading.layout->pictures[1].quarterTurns, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadLayoutFile,
    ::testing::Values(
        BadLayout{"NotALayout", [](const QString&, const QString& bad) { Write(bad, "shopping list\n"); },
                  "is not a Zolleta layout"},
        BadLayout{"CutShort",
                  [](const QString& good, const QString& bad) {
                      // Two thirds keep the start of the archive but lose its directory, which a
                      // zip file has at its end. The file is therefore told as damaged, not as
                      // something other than a layout.
                      const QByteArray bytes = Bytes(good);
                      Write(bad, bytes.left(bytes.size() * 2 / 3));
                  },
                  "is damaged"},
        BadLayout{"FromANewerVersion",
                  [](const QString&, const QString& bad) {
                      // The settings are empty and frames is of an unknown kind, so the version
                      // has to be judged before the rest is checked for the message to speak of a
                      // newer version.
                      WriteArchive(bad, R"({"format": "zolleta-layout", "version": 9, "settings": {},
                                            "pictures": [], "frames": "of a kind to come"})");
                  },
                  "newer version"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
