// The page kept for after a crash: written only when it changes, its
// pictures linked once; offered back at the next start after a run that did
// not close, never while a running copy holds it; gone after a normal close.
#include "layouts/PageRecovery.h"
#include "page/ImageSlots.h"
#include "store/Bmp24Reader.h"
#include "store/PictureStore.h"
#include "store/ScreenCopyFile.h"
#include "undo/UndoCommands.h"
#include "tests/unit/file_size_limit.h"
#include "tests/unit/read_only_folder.h"
#include "tests/unit/slot_test_support.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>

#include <sys/stat.h>

using namespace slot_test;

namespace {

// Checks crash recovery at two levels: the Keeper tests drive a PageRecovery object directly, the
// WindowRecovery tests drive a whole window whose timer and KeepPageForRecovery call it. Runs
// share nothing but the disk, page.json and the pictures folder beside it. A run ends without
// closing when its PageRecovery leaves its block or the form is reset, and the next run is then
// built over the same folder. The order matters, because a second keeper made while the first
// still lives is refused the folder. Several tests compare the bytes of page.json before and after
// to prove that a failed or refused keep left it alone.
QStringList Files(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// Two names of one file have the same inode number, which a copy would not. The number means
// something only within one file system, and here both folders lie under the same temporary root.
// A failed stat gives 0, so the files compared must exist.
ino_t Inode(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// The keeper alone, with pictures from a store of its own.
class Keeper : public ::testing::Test {
protected:
    // Declared before the store and the folder name because both take their paths from it while
    // the fixture is built. It is also destroyed after them, so the directory outlasts the store
    // that works in it.
    QTemporaryDir root;
    PictureStore store{root.filePath(QStringLiteral("cache"))};
    // Just a path: the folder is made by the PageRecovery given it, or by a test that lays files
    // down first.
    QString folder = root.filePath(QStringLiteral("recovery"));

    // Writes the two files of a stored picture by hand, the bitmap and its screen copy, both at
    // full size. Each picture made here therefore adds two files to the pictures folder when kept,
    // which the file counts below rely on. The writes are checked with EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    StoredPictureRef Picture(int width, int height, PictureOrigin origin = {})
    {
        const QImage picture = orvimg_test::quadrantPicture(width, height);
        const QString file = store.NewFileName(QStringLiteral(".bmp"));
        const QString screenFile = store.NewFileName(ScreenCopyEnding);
        EXPECT_TRUE(WriteBitmap24(file, picture) && WriteScreenCopy(screenFile, picture));
        return std::make_shared<const StoredPicture>(file, picture.size(), screenFile, std::move(origin));
    }

    QString PageFile() const { return folder + QStringLiteral("/page.json"); }
    QString PicturesFolder() const { return folder + QStringLiteral("/pictures"); }
};

TEST_F(Keeper, KeepsAChangedPageOnceAndLinksEachPictureOnce)
{
    const StoredPictureRef photo = Picture(60, 40, {QStringLiteral("/photos/beach.jpg"), 3});
    const StoredPictureRef pasted = Picture(30, 30);
    // Slots 0 and 7 leave a gap, and the second frame starts left of the paper, so neither a
    // running index nor a clamped position would pass for the stored values.
    KeptPage page{{DisplayUnit::Millimetres, false, PaperOrientation::Landscape},
                      {{0, QRect(30, 30, 150, 100), 1.0, 1.0, photo}, {7, QRect(-5, 400, 40, 40), 1.0, 1.0, pasted}}};
    {
        // This keeper lives to the end of the block and is never told that the page is closed,
        // which is how a killed run looks to the next one.
        PageRecovery recovery(folder);
        ASSERT_TRUE(recovery.IsKeeping());
        ASSERT_TRUE(recovery.Keep(page));
        const QStringList linked = Files(PicturesFolder());
        // Two pictures with two files each, the bitmap and the screen copy: 2 x 2 = 4.
        ASSERT_EQ(linked.size(), 4);
        // A second name of the store's file, not a copy.
        bool sharesTheStoreFile = false;
        // The names given to the links are not assumed. It is enough that one of the four is the
        // photo's own file.
        for (const QString& name : linked)
            sharesTheStoreFile |= Inode(PicturesFolder() + QLatin1Char('/') + name) == Inode(photo->File());
        EXPECT_TRUE(sharesTheStoreFile);

        // The same page again is not written again.
        QFile::remove(PageFile());
        // The file was removed as a probe: a keeper that wrote again would bring it back. Keep
        // still answers true, since it compares the page with the one it last kept and not with
        // the disk.
        ASSERT_TRUE(recovery.Keep(page));
        EXPECT_FALSE(QFileInfo::exists(PageFile())) << "an unchanged page was written again";

        // A moved frame writes the page, and links no picture again.
        page.pictures[1].paper.moveTo(12, 13);
        ASSERT_TRUE(recovery.Keep(page));
        EXPECT_TRUE(QFileInfo::exists(PageFile()));
        // The same names in the same order: a picture linked again under a new name would show
        // here.
        EXPECT_EQ(Files(PicturesFolder()), linked);

        // While this run holds the folder, nobody else keeps or offers it.
        PageRecovery second(folder);
        // The lock holds between two objects of one process too, so these tests can stand in for
        // two running copies without starting a second program.
        EXPECT_FALSE(second.IsKeeping());
        EXPECT_FALSE(second.LeftPage());
        EXPECT_FALSE(second.Keep(page));
    }

    // The run ended without closing: its page is there for the next.
    PageRecovery next(folder);
    const std::optional<RecoveredPage> left = next.LeftPage();
    ASSERT_TRUE(left);
    EXPECT_EQ(left->settings, page.settings);
    ASSERT_EQ(left->pictures.size(), 2u);
    EXPECT_EQ(left->pictures[0].slot, 0);
    EXPECT_EQ(left->pictures[0].paper, QRect(30, 30, 150, 100));
    EXPECT_EQ(left->pictures[0].size, QSize(60, 40));
    EXPECT_EQ(left->pictures[0].origin.sourceFile, QStringLiteral("/photos/beach.jpg"));
    EXPECT_EQ(left->pictures[0].origin.quarterTurns, 3);
    EXPECT_EQ(left->pictures[1].slot, 7);
    // The frame as moved by the last Keep: moveTo changes the corner from (-5, 400) to (12, 13)
    // and leaves the size at 40 x 40.
    EXPECT_EQ(left->pictures[1].paper, QRect(12, 13, 40, 40));
    EXPECT_TRUE(left->pictures[1].origin.sourceFile.isEmpty());
    // The offered file is read straight from the recovery folder and compared pixel by pixel with
    // the picture that was pasted.
    EXPECT_TRUE(ReadBitmapFile(left->pictures[1].file) == pasted->Load());
}

TEST_F(Keeper, PicturesThatLeaveThePageLeaveTheFolderAndAnEmptyPageLeavesNothing)
{
    const StoredPictureRef first = Picture(20, 10);
    const StoredPictureRef second = Picture(10, 20);
    PageRecovery recovery(folder);
    // Two pictures give four files. The next Keep names the second one alone, and the two files of
    // the first must then go.
    ASSERT_TRUE(recovery.Keep({{}, {{0, QRect(0, 0, 20, 10), 1.0, 1.0, first}, {1, QRect(0, 0, 10, 20), 1.0, 1.0, second}}}));
    ASSERT_EQ(Files(PicturesFolder()).size(), 4);
    ASSERT_TRUE(recovery.Keep({{}, {{1, QRect(0, 0, 10, 20), 1.0, 1.0, second}}}));
    EXPECT_EQ(Files(PicturesFolder()).size(), 2);
    // The left page can be read by the very keeper that wrote it. LeftPage goes to the disk at
    // each call, which later tests use to see the effect of damage.
    ASSERT_EQ(recovery.LeftPage()->pictures.size(), 1u);

    // Someone tidied the folder away: the next change links the picture anew.
    ASSERT_TRUE(QDir(PicturesFolder()).removeRecursively());
    // The frame moves from x 0 to x 5 because an unchanged page would return early and link
    // nothing. The keeper must also notice that links it made before are gone, not trust its own
    // record of them.
    ASSERT_TRUE(recovery.Keep({{}, {{1, QRect(5, 0, 10, 20), 1.0, 1.0, second}}}));
    EXPECT_EQ(Files(PicturesFolder()).size(), 2);
    ASSERT_EQ(recovery.LeftPage()->pictures.size(), 1u);

    // Keeping an empty page counts as success and clears the folder, so that a next start has
    // nothing to offer.
    ASSERT_TRUE(recovery.Keep({}));
    EXPECT_FALSE(QFileInfo::exists(PageFile()));
    EXPECT_EQ(Files(PicturesFolder()), QStringList());
}

// The part a picture shows and its caption are kept with it; changing
// either keeps the page again; a part outside the picture is damage, and
// that picture is not offered.
TEST_F(Keeper, ThePartAPictureShowsAndItsCaptionComeBack)
{
    const StoredPictureRef photo = Picture(60, 40);
    const StoredPictureRef other = Picture(30, 30);
    // The part is given in fractions of the picture: from 0.25 to 0.75 across and from 0.5 to 1
    // down. Of the 60 x 40 photo that is 30 x 20 pixels.
    const PictureView cut{QRectF(0.25, 0.5, 0.5, 0.5), true};
    KeptPage page{{}, {{0, QRect(10, 10, 60, 20), 3.0, 1.0 / 3.0, photo, cut},
                       {1, QRect(100, 10, 30, 30), 1.0, 1.0, other}}};
    {
        PageRecovery recovery(folder);
        ASSERT_TRUE(recovery.Keep(page));
        // Removed so that its return proves a write. The change that follows touches nothing but
        // the caption, with frames and pictures as before.
        QFile::remove(PageFile());
        page.pictures[0].view.caption = false;
        ASSERT_TRUE(recovery.Keep(page));
        EXPECT_TRUE(QFileInfo::exists(PageFile())) << "a changed view is a changed page";
        // Put back so that the page left on disk matches the view compared after the restart.
        page.pictures[0].view.caption = true;
        ASSERT_TRUE(recovery.Keep(page));
    }
    PageRecovery next(folder);
    std::optional<RecoveredPage> left = next.LeftPage();
    ASSERT_TRUE(left);
    ASSERT_EQ(left->pictures.size(), 2u);
    EXPECT_EQ(left->pictures[0].view, cut);
    // A picture kept without a view comes back with the default one, not with its neighbour's.
    EXPECT_EQ(left->pictures[1].view, PictureView{});

    QFile file(PageFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray json = file.readAll();
    file.close();
    // Makes sure the text to be damaged is really there, since replace changes nothing when it
    // finds no match. The frames start at x 10 and 100, so the match can only be the shown part.
    ASSERT_TRUE(json.contains("\"x\":0.25"));
    ASSERT_TRUE(orvimg_test::writeFile(PageFile(), json.replace("\"x\":0.25", "\"x\":0.75")));
    // The part now runs from 0.75 to 0.75 + 0.5 = 1.25, past the right edge at 1. That picture is
    // dropped, while the other one and the page itself are still offered.
    left = next.LeftPage();
    ASSERT_TRUE(left);
    ASSERT_EQ(left->pictures.size(), 1u);
    EXPECT_EQ(left->pictures[0].slot, 1);
}

TEST_F(Keeper, ADamagedPageOrMissingPicturesOfferOnlyWhatIsWhole)
{
    const StoredPictureRef first = Picture(20, 10);
    const StoredPictureRef second = Picture(10, 20);
    {
        PageRecovery recovery(folder);
        ASSERT_TRUE(recovery.Keep({{}, {{0, QRect(0, 0, 20, 10), 1.0, 1.0, first}, {1, QRect(0, 0, 10, 20), 1.0, 1.0, second}}}));
    }
    PageRecovery next(folder);
    // Takes away the bitmap of the first picture but leaves its screen copy: one missing file of
    // the two is enough to drop the picture.
    QFile::remove(next.LeftPage()->pictures[0].file);
    const std::optional<RecoveredPage> left = next.LeftPage();
    ASSERT_TRUE(left);
    ASSERT_EQ(left->pictures.size(), 1u);
    EXPECT_EQ(left->pictures[0].slot, 1);

    // Text that breaks off in the middle, valid JSON that is an array instead of an object, and a
    // well-formed page with version 2. Each gives no page at all, unlike a fault in a single
    // picture, which costs just that picture.
    for (const QByteArray& damaged :
         {QByteArray("{\"format\": \"zolleta-recovery\", \"vers"), QByteArray("[]"),
          QByteArray(R"({"format": "zolleta-recovery", "version": 2, "settings": {}, "pictures": []})")}) {
        ASSERT_TRUE(orvimg_test::writeFile(PageFile(), damaged));
        EXPECT_FALSE(next.LeftPage()) << damaged.constData();
    }
    // A name that leads out of the folder is not followed.
    ASSERT_TRUE(orvimg_test::writeFile(
        PageFile(), R"({"format": "zolleta-recovery", "version": 1,
                       "settings": {"unit": "inches", "grid": true, "orientation": "portrait"},
                       "pictures": [{"slot": 0, "x": 0, "y": 0, "width": 9, "height": 9, "quarterTurns": 0,
                                     "file": "../page.json", "screenFile": "../page.json"}]})"));
    // The page is sound and so it is offered, but its one picture is refused. Callers must be
    // ready for a left page with an empty picture list.
    ASSERT_TRUE(next.LeftPage());
    EXPECT_TRUE(next.LeftPage()->pictures.empty());
}

TEST_F(Keeper, APictureAndItsTurnedSelfShareOneKeptOriginal)
{
    const StoredPictureRef upright = Picture(60, 40, {QStringLiteral("/photos/beach.jpg"), 0});
    // The turned picture is made on the original of the upright one, with one quarter turn to
    // apply, so 60 x 40 becomes 40 x 60. Only its screen copy is a new file.
    const StoredPictureRef turned = store.KeepWithScreenCopy(upright->Original(), 1, QSize(40, 60),
                                                             orvimg_test::quadrantPicture(40, 60),
                                                             TurnedOnce(upright->Origin()));
    ASSERT_TRUE(turned);
    {
        PageRecovery recovery(folder);
        ASSERT_TRUE(recovery.Keep(
            {{}, {{0, QRect(0, 0, 60, 40), 1.5, 1.0, upright}, {1, QRect(0, 50, 40, 60), 1.0, 1.5, turned}}}));
        EXPECT_EQ(Files(PicturesFolder()).size(), 3u) << "one original, two screen copies";
    }
    PageRecovery next(folder);
    const std::optional<RecoveredPage> left = next.LeftPage();
    ASSERT_TRUE(left);
    ASSERT_EQ(left->pictures.size(), 2u);
    // The shared original must survive as one file with two users. Were it stored as already
    // turned, the upright picture would come back wrong.
    EXPECT_EQ(left->pictures[1].file, left->pictures[0].file);
    // The file itself is still upright. This count tells the loader what to apply, while the size
    // beside it is the one after the turn.
    EXPECT_EQ(left->pictures[1].turns, 1);
    EXPECT_EQ(left->pictures[1].size, QSize(40, 60));
    EXPECT_EQ(left->pictures[1].origin.quarterTurns, 1);
    // The turns have to be handed on with the file: without them the store would take the upright
    // 60 x 40 bitmap for a 40 x 60 picture.
    const StoredPictureRef back = store.KeepCopyOf(left->pictures[1].file, left->pictures[1].size,
                                                   left->pictures[1].screenFile, left->pictures[1].origin,
                                                   left->pictures[1].turns);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->Load() == turned->Load());
}

// What the previous version left: page.json of version 1 naming bitmaps
// already turned, their quarter turns counting the turns applied.
TEST_F(Keeper, APageLeftByTheBitmapVersionComesBackAsItWas)
{
    // No keeper has run yet, so the folder is made by hand. The files must be in place before the
    // keeper is built over them.
    ASSERT_TRUE(QDir().mkpath(PicturesFolder()));
    const QImage turnedPhoto = orvimg_test::quadrantPicture(40, 60);
    ASSERT_TRUE(WriteBitmap24(PicturesFolder() + QStringLiteral("/old-1.bmp"), turnedPhoto));
    ASSERT_TRUE(WriteBitmap24(PicturesFolder() + QStringLiteral("/old-1.screen.bmp"), turnedPhoto));
    ASSERT_TRUE(orvimg_test::writeFile(
        PageFile(), R"({"format": "zolleta-recovery", "version": 1,
                       "settings": {"unit": "millimetres", "grid": false, "orientation": "portrait"},
                       "pictures": [{"slot": 2, "x": 5, "y": 6, "width": 40, "height": 60, "quarterTurns": 1,
                                     "file": "old-1.bmp", "screenFile": "old-1.screen.bmp",
                                     "source": "/photos/beach.jpg"}]})"));
    PageRecovery recovery(folder);
    const std::optional<RecoveredPage> left = recovery.LeftPage();
    ASSERT_TRUE(left);
    ASSERT_EQ(left->pictures.size(), 1u);
    const RecoveredPicture& picture = left->pictures[0];
    EXPECT_EQ(picture.size, QSize(40, 60));
    // Two counts that must not be mixed up: turns is what is still to be applied to the file,
    // origin.quarterTurns is how far the picture stands from its source. Taking the stored 1 for
    // the former would turn the 40 x 60 bitmap a second time.
    EXPECT_EQ(picture.turns, 0) << "the bitmap is turned already";
    EXPECT_EQ(picture.origin.quarterTurns, 1);
    const StoredPictureRef back =
        store.KeepCopyOf(picture.file, picture.size, picture.screenFile, picture.origin, picture.turns);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->Load() == turnedPhoto);

    // Kept again by this version, it comes back the same.
    ASSERT_TRUE(recovery.Keep({{}, {{2, picture.paper, 1.0, 1.0, back}}}));
    // A full round trip: had the old quarter turn slipped into turns on the way, it would show
    // here as 1 and the picture would turn a little further at each crash.
    const std::optional<RecoveredPage> again = recovery.LeftPage();
    ASSERT_TRUE(again);
    ASSERT_EQ(again->pictures.size(), 1u);
    EXPECT_EQ(again->pictures[0].turns, 0);
    EXPECT_EQ(again->pictures[0].size, QSize(40, 60));
    EXPECT_EQ(again->pictures[0].origin.quarterTurns, 1);
}

// The frames of a left page, in slot order.
std::vector<QRect> FramesOf(const std::optional<RecoveredPage>& page)
{
    std::vector<QRect> frames;
    // No page gives an empty list, so a comparison fails with readable output where reading the
    // empty optional would be undefined.
    if (page)
        for (const RecoveredPicture& picture : page->pictures)
            frames.push_back(picture.paper);
    return frames;
}

TEST_F(Keeper, AFullDiskKeepsTheLastWholePageAndIsToldOnce)
{
    const StoredPictureRef first = Picture(20, 10);
    const StoredPictureRef second = Picture(10, 20);
    const StoredPictureRef third = Picture(30, 30);
    const KeptPage whole{{}, {{0, QRect(0, 0, 20, 10), 1.0, 1.0, first}, {1, QRect(0, 0, 10, 20), 1.0, 1.0, second}}};
    // Against the page before, this one drops the first picture, moves the second and adds the
    // third. A failed keep could thus do harm in two ways: by removing files the old page needs,
    // or by replacing its text.
    const KeptPage changed{{}, {{1, QRect(5, 5, 10, 20), 1.0, 1.0, second}, {2, QRect(9, 9, 30, 30), 1.0, 1.0, third}}};
    PageRecovery recovery(folder);
    ASSERT_TRUE(recovery.Keep(whole));
    EXPECT_FALSE(recovery.BeganFailing());
    const QByteArray kept = orvimg_test::readFile(PageFile());
    {
        // Room for no file larger than a few bytes.
        FileSizeLimit full(16);
        EXPECT_FALSE(recovery.Keep(changed));
        // True after the first failed Keep and false after the next one, so a caller that asks
        // after each try reports a lasting failure once.
        EXPECT_TRUE(recovery.BeganFailing());
        EXPECT_FALSE(recovery.Keep(changed));
        EXPECT_FALSE(recovery.BeganFailing()) << "told again at the next try";
    }
    // The page kept before is there whole, with every picture it names.
    EXPECT_EQ(orvimg_test::readFile(PageFile()), kept);
    // LeftPage leaves out pictures whose files are missing. Both frames being here shows that the
    // files of the first picture, which the new page no longer names, were not removed before the
    // new page was in place.
    EXPECT_EQ(FramesOf(recovery.LeftPage()), (std::vector<QRect>{QRect(0, 0, 20, 10), QRect(0, 0, 10, 20)}));

    // Room again: the new page replaces it, and a later failure is told anew.
    ASSERT_TRUE(recovery.Keep(changed));
    EXPECT_FALSE(recovery.BeganFailing());
    EXPECT_EQ(FramesOf(recovery.LeftPage()), (std::vector<QRect>{QRect(5, 5, 10, 20), QRect(9, 9, 30, 30)}));
    // The second and third pictures with two files each. The files of the first go now that no
    // kept page names them.
    EXPECT_EQ(Files(PicturesFolder()).size(), 4);
    FileSizeLimit full(16);
    // The success in between ended the earlier failure, so this one counts as a new beginning.
    EXPECT_FALSE(recovery.Keep(whole));
    EXPECT_TRUE(recovery.BeganFailing());
}

TEST_F(Keeper, AHeldLeftPageOutlivesTheRunThatHeldIt)
{
    const StoredPictureRef first = Picture(20, 10);
    const StoredPictureRef second = Picture(10, 20);
    {
        PageRecovery recovery(folder);
        ASSERT_TRUE(recovery.Keep({{}, {{0, QRect(0, 0, 20, 10), 1.0, 1.0, first}, {3, QRect(1, 2, 10, 20), 1.0, 1.0, second}}}));
    }
    const QByteArray kept = orvimg_test::readFile(PageFile());
    const QStringList keptPictures = Files(PicturesFolder());
    {
        PageRecovery next(folder);
        // From here on this keeper refuses to write, so that a page which could not be brought
        // back in full is not replaced by what did come back.
        next.HoldLeftPage();
        EXPECT_TRUE(next.HoldsLeftPage());
        EXPECT_FALSE(next.Keep({{}, {{0, QRect(7, 7, 20, 10), 1.0, 1.0, first}}}));
        // The empty page matters most: it would otherwise remove page.json and the pictures, as it
        // does for a keeper that holds nothing.
        EXPECT_FALSE(next.Keep({}));
        EXPECT_FALSE(next.BeganFailing()) << "the user heard why when the page came back short";
    }
    EXPECT_EQ(orvimg_test::readFile(PageFile()), kept);
    EXPECT_EQ(Files(PicturesFolder()), keptPictures);
    PageRecovery after(folder);
    // The hold lives in the object and not in the folder, so each run starts free to keep and has
    // to hold anew.
    EXPECT_FALSE(after.HoldsLeftPage());
    EXPECT_EQ(FramesOf(after.LeftPage()), (std::vector<QRect>{QRect(0, 0, 20, 10), QRect(1, 2, 10, 20)}));
}

// The window keeps its page as it changes and offers it back after a run
// that did not close.
class WindowRecovery : public FormTest {
protected:
    // The clipboard belongs to the application and not to the form, so a picture put there by an
    // earlier test would still be there for this one.
    void SetUp() override
    {
        FormTest::SetUp();
        QGuiApplication::clipboard()->clear();
    }

    QString RecoveryFolder() const { return environment.State() + QStringLiteral("/zolleta/recovery"); }
    QString PageFile() const { return RecoveryFolder() + QStringLiteral("/page.json"); }

    // A page of a turned file picture and a pasted one, in millimetres.
    void MakePage()
    {
        // setChecked does not emit clicked, so the handler is called by hand after it.
        form->SpeedButton9()->setChecked(true);
        form->SpeedButton9Click();
        form->LoadImageFile(SavePicture(Path(QStringLiteral("photo.png")), 60, 40));
        // Loading runs as a job. The turn that follows needs the picture in slot 0, and each frame
        // is set only after its job has ended.
        WaitForJobs(*form);
        form->SpeedButton10Click();
        WaitForJobs(*form);
        // 66 x 99 has the 2 to 3 proportions of the picture after its turn, 40 x 60. The pasted
        // picture's 120 x 40 likewise matches its 90 x 30.
        SetFrameOf(*form, form->PageState().SlotTable[0], QRect(200, 12, 66, 99));
        QGuiApplication::clipboard()->setImage(orvimg_test::quadrantPicture(90, 30));
        form->loadclipClick();
        WaitForJobs(*form);
        SetFrameOf(*form, form->PageState().SlotTable[1], QRect(-15, 300, 120, 40));
    }

    // The run ends as a killed one does: nothing of the close runs. Its
    // picture store goes too, as the next start would remove it.
    void Crash()
    {
        form.reset();
        FinishDeletions();
    }
};

TEST_F(WindowRecovery, AKilledRunsPageIsOfferedAndBroughtBackOnYes)
{
    MakePage();
    // Pixels and path are read before the crash, as the comparison must not depend on files of a
    // store that goes with the run.
    const StoredPictureRef photo = form->PageState().SlotTable[0].Stored;
    const StoredPictureRef pasted = form->PageState().SlotTable[1].Stored;
    const QImage photoPixels = photo->Load();
    const QImage pastedPixels = pasted->Load();
    const QString photoPath = photo->Origin().sourceFile;

    // The timer keeps the page within about a second of the change.
    ASSERT_TRUE(QTest::qWaitFor([this] { return QFileInfo::exists(PageFile()); }, 3000));
    SetFrameOf(*form, form->PageState().SlotTable[1], QRect(QPoint(16, 301), QSize(120, 40)));
    // Kept at once instead of waiting for the timer, so that the crash right after it finds the
    // moved frame on disk.
    form->KeepPageForRecovery();
    Crash();

    // Queued before Start because the question is asked during it.
    boxes.QueueAnswer(platform::MessageAnswer::Yes);
    Start();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown().front().buttons, platform::MessageButtons::YesNo);
    EXPECT_TRUE(boxes.Shown().front().text.contains(QStringLiteral("with 2 pictures")))
        << boxes.Shown().front().text.toStdString();
    ASSERT_EQ(form->PageState().ImageCount, 2);
    EXPECT_TRUE(form->SpeedButton9()->isChecked());
    EXPECT_EQ(form->PageState().SlotTable[0].Frame->geometry(), QRect(200, 12, 66, 99));
    // The last position kept, not the (-15, 300) the timer wrote first.
    EXPECT_EQ(form->PageState().SlotTable[1].Frame->geometry(), QRect(16, 301, 120, 40));
    EXPECT_TRUE(form->PageState().SlotTable[0].Stored->Load() == photoPixels);
    EXPECT_TRUE(form->PageState().SlotTable[1].Stored->Load() == pastedPixels);
    EXPECT_EQ(form->PageState().SlotTable[0].Stored->Origin().sourceFile, photoPath);
    EXPECT_EQ(form->PageState().SlotTable[0].Stored->Origin().quarterTurns, 1);
    EXPECT_TRUE(form->PageState().SlotTable[1].Stored->Origin().sourceFile.isEmpty());
    // The turned picture is 40 wide and 60 high. The slot takes its proportions from that size and
    // not from the upright 60 x 40 of the file.
    EXPECT_DOUBLE_EQ(form->PageState().SlotTable[0].WidthToHeight, 40.0 / 60.0);

    // Killed again at once: the page is still there to offer.
    Crash();
    boxes.QueueAnswer(platform::MessageAnswer::No);
    Start();
    // The list of boxes grows across restarts: one from the first start, one from this.
    ASSERT_EQ(boxes.Shown().size(), 2u);
    // No throws it away.
    EXPECT_EQ(form->PageState().ImageCount, 0);
    EXPECT_FALSE(QFileInfo::exists(PageFile()));
    EXPECT_EQ(Files(RecoveryFolder() + QStringLiteral("/pictures")), QStringList());
    Crash();
    Start();
    // Still two: after a No there is no page left, so this start asks nothing.
    EXPECT_EQ(boxes.Shown().size(), 2u);
}

// A picture cut to its frame comes back showing the same part, in a frame
// of the part's proportions.
TEST_F(WindowRecovery, APictureCutToItsFrameComesBackCut)
{
    MakePage();
    const QRectF leftHalf(0.0, 0.0, 0.5, 1.0);
    {
        // The change lasts to the end of the block, so it is over before the page is kept.
        const TForm1::PageChange change(*form);
        PageSnapshot page = CapturePage(*form);
        // Slot 1 alone is cut. Slot 0 stays whole and shows afterwards that a view is not spread
        // to other pictures.
        for (PlacedPicture& placed : page.pictures)
            if (placed.slot == 1)
                placed.view = PictureView{leftHalf, true};
        form->RestorePage(page);
    }
    form->KeepPageForRecovery();
    Crash();

    boxes.QueueAnswer(platform::MessageAnswer::Yes);
    Start();
    ASSERT_EQ(form->PageState().ImageCount, 2);
    const ImageSlot& cut = form->PageState().SlotTable[1];
    EXPECT_EQ(cut.View, (PictureView{leftHalf, true}));
    EXPECT_EQ(cut.Picture->Crop(), leftHalf);
    // The pasted picture is 90 x 30, so its left half is 45 x 30 and the slot's proportion is 1.5.
    // The whole picture would give 3.
    EXPECT_DOUBLE_EQ(cut.WidthToHeight, 45.0 / 30.0);
    EXPECT_TRUE(form->PageState().SlotTable[0].View.ShowsWhole());
}

struct RecoveredSettingsCase {
    const char* name;
    PageSettings page;
    const char* storedSettings;  // what the next start reads before offering the page: the other of each
};

// Found by GoogleTest through the type's namespace, it prints the case's name where the default
// would print raw bytes.
void PrintTo(const RecoveredSettingsCase& c, std::ostream* out) { *out << c.name; }

// WithParamInterface adds the parameter to a fixture that is not itself parameterised, so the
// plain WindowRecovery tests stay as they are.
class RecoveredSettings : public WindowRecovery, public ::testing::WithParamInterface<RecoveredSettingsCase> {};

// The left page comes back in its unit and on its paper, each frame on the
// very preview pixels it had, whatever the settings the next start reads.
TEST_P(RecoveredSettings, APageComesBackWithItsFramesPaperAndOrientation)
{
    const RecoveredSettingsCase& c = GetParam();
    ShowPageSettings(*form, c.page);
    Place(60, 40);
    SetFrameOf(*form, form->PageState().SlotTable[0], QRect(30, 30, 150, 100));
    Place(40, 60);
    // 83 x 125 is 40 x 60 enlarged and rounded to whole pixels: 125 x 2 / 3 = 83.3. A height
    // worked out again from the width would be 83 x 1.5 = 124.5, so the frame has to be restored
    // as stored, not computed.
    SetFrameOf(*form, form->PageState().SlotTable[1], QRect(47, 61, 83, 125));
    const QSize pageSize = form->Panel1->size();
    form->KeepPageForRecovery();
    Crash();

    // Written between the crash and the start, so that the new window opens with these settings
    // before the page is offered.
    WriteSettings(c.storedSettings);
    boxes.QueueAnswer(platform::MessageAnswer::Yes);
    Start();
    ASSERT_EQ(form->PageState().ImageCount, 2);
    EXPECT_EQ(CurrentPageSettings(*form), c.page);
    EXPECT_EQ(form->Panel1->size(), pageSize);
    EXPECT_EQ(form->PageState().SlotTable[0].Frame->geometry(), QRect(30, 30, 150, 100));
    EXPECT_EQ(form->PageState().SlotTable[1].Frame->geometry(), QRect(47, 61, 83, 125));
}

// Both units on both orientations, with the grid on in two cases and off in two. Unit, grid and
// paper all differ from the stored settings, so a value that was not restored shows up. The names
// become part of the test names, for which GoogleTest allows no spaces.
INSTANTIATE_TEST_SUITE_P(
    WindowRecovery, RecoveredSettings,
    ::testing::Values(
        RecoveredSettingsCase{"InchesPortrait", {DisplayUnit::Inches, true, PaperOrientation::Portrait},
                              "Metric=1\nGrid=0\nPrinterOrient=1\n"},
        RecoveredSettingsCase{"InchesLandscape", {DisplayUnit::Inches, false, PaperOrientation::Landscape},
                              "Metric=1\nGrid=1\nPrinterOrient=0\n"},
        RecoveredSettingsCase{"MillimetresPortrait", {DisplayUnit::Millimetres, false, PaperOrientation::Portrait},
                              "Metric=0\nGrid=1\nPrinterOrient=1\n"},
        RecoveredSettingsCase{"MillimetresLandscape", {DisplayUnit::Millimetres, true, PaperOrientation::Landscape},
                              "Metric=0\nGrid=0\nPrinterOrient=0\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowRecovery, ANormalCloseLeavesNothingToOffer)
{
    MakePage();
    form->KeepPageForRecovery();
    ASSERT_TRUE(QFileInfo::exists(PageFile()));
    // The ordinary way out, unlike Crash, which destroys the window without it. The page was on
    // disk just before, so its absence afterwards is the work of the close.
    Close();
    EXPECT_FALSE(QFileInfo::exists(PageFile()));
    // Nor the folder: its pictures folder and lock go too.
    EXPECT_FALSE(QFileInfo::exists(RecoveryFolder()));
    Start();
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(form->PageState().ImageCount, 0);
}

TEST_F(WindowRecovery, AFolderThatCannotBeWrittenIsToldOnceAtStart)
{
    // Ends the window that SetUp started, so that the next start meets the folder in the state
    // prepared here.
    Close();
    // A lock file left from before is there and cannot be written either.
    ASSERT_TRUE(QDir().mkpath(RecoveryFolder()));
    ASSERT_TRUE(orvimg_test::writeFile(RecoveryFolder() + QStringLiteral("/.run.lock"), ""));
    ReadOnlyFolder readOnly(RecoveryFolder());
    // Where the folder cannot be made read-only, the test would prove nothing, so it is skipped
    // with the reason.
    if (!readOnly.Made())
        GTEST_SKIP() << readOnly.WhyNot().toStdString();
    Start();
    // CannotWrite tells this case from a folder held by another copy, where IsKeeping is false as
    // well but no such message is due.
    EXPECT_TRUE(form->RecoveryState()->CannotWrite());
    EXPECT_FALSE(form->RecoveryState()->IsKeeping());
    EXPECT_EQ(form->Label6->text(), RecoveryFolderNotWritableText(RecoveryFolder()));
    MakePage();
    form->KeepPageForRecovery();
    EXPECT_TRUE(boxes.Shown().empty());
    // The form is a fixture member and would outlive the local readOnly. Resetting it here makes
    // the window go while the folder is still read-only.
    form.reset();
    FinishDeletions();
}

TEST_F(WindowRecovery, ACopyThatFindsTheFolderHeldOffersNothingAndKeepsNothing)
{
    MakePage();
    form->KeepPageForRecovery();
    const QByteArray kept = orvimg_test::readFile(PageFile());
    // A second window in this process stands for a second running copy.
    TForm1 second;
    // The first window is still alive and holds the folder, so this start must pass over a
    // page.json that is plainly there.
    second.StartWork({});
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_FALSE(second.RecoveryState()->IsKeeping());
    // Gives the second window a page of its own, so that its keep would have something to write
    // over the first one's.
    second.LoadImageFile(SavePicture(Path(QStringLiteral("other.png")), 10, 10));
    WaitForJobs(second);
    second.KeepPageForRecovery();
    EXPECT_EQ(orvimg_test::readFile(PageFile()), kept);
}

// A picture store with no room: its folder cannot even be made. (The tests
// run as root, for whom a folder's permissions do not bind.)
TEST_F(WindowRecovery, APageTheStoreHasNoRoomForStaysForTheNextStart)
{
    MakePage();
    form->KeepPageForRecovery();
    Crash();
    const QByteArray kept = orvimg_test::readFile(PageFile());
    const QStringList keptPictures = Files(RecoveryFolder() + QStringLiteral("/pictures"));
    // A plain file is put where the store's folder belongs. Making a directory of that name then
    // fails for root too.
    const QString cache = environment.Cache() + QStringLiteral("/zolleta");
    ASSERT_TRUE(QDir(cache).removeRecursively());
    ASSERT_TRUE(orvimg_test::writeFile(cache, "in the way"));

    boxes.QueueAnswer(platform::MessageAnswer::Yes);
    Start();
    ASSERT_FALSE(form->PageState().Pictures->IsReady());
    // The question and then the report of what could not be brought back.
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_TRUE(boxes.Shown()[1].text.contains(QStringLiteral("2 of the 2 pictures could not be brought back")))
        << boxes.Shown()[1].text.toStdString();
    EXPECT_EQ(form->PageState().ImageCount, 0);

    // The empty page is not kept over the left one, and nothing more is
    // said about it.
    form->KeepPageForRecovery();
    // Tried twice, since a first failure and a repeated one take different paths: neither may
    // speak up or touch what was left.
    form->KeepPageForRecovery();
    EXPECT_EQ(boxes.Shown().size(), 2u);
    EXPECT_NE(form->Label6->text(), RecoveryNotKeptText());
    EXPECT_EQ(orvimg_test::readFile(PageFile()), kept);
    EXPECT_EQ(Files(RecoveryFolder() + QStringLiteral("/pictures")), keptPictures);

    // With room again, the next start brings the whole page back.
    Crash();
    // The obstacle is a file, so it is removed as one, and the store can make its folder again.
    ASSERT_TRUE(QFile::remove(cache));
    boxes.QueueAnswer(platform::MessageAnswer::Yes);
    Start();
    // One more box, the question: this time no report of lost pictures follows it.
    ASSERT_EQ(boxes.Shown().size(), 3u);
    EXPECT_EQ(form->PageState().ImageCount, 2);
    EXPECT_EQ(form->PageState().SlotTable[1].Frame->geometry(), QRect(-15, 300, 120, 40));
}

TEST_F(WindowRecovery, AFolderMadeReadOnlyWhileItRunsIsToldAsSuch)
{
    MakePage();
    form->KeepPageForRecovery();
    const QByteArray kept = orvimg_test::readFile(PageFile());
    // Without a change the keep would have nothing to write and would not run into the folder's
    // state.
    SetFrameOf(*form, form->PageState().SlotTable[1], QRect(QPoint(16, 301), QSize(120, 40)));
    {
        ReadOnlyFolder readOnly(RecoveryFolder());
        if (!readOnly.Made())
            GTEST_SKIP() << readOnly.WhyNot().toStdString();
        form->KeepPageForRecovery();
        // The message names the folder as the cause, where a full disk gives the general
        // RecoveryNotKeptText.
        EXPECT_EQ(form->Label6->text(), RecoveryFolderNotWritableText(RecoveryFolder()));
    }
    EXPECT_EQ(orvimg_test::readFile(PageFile()), kept);
    // The page has not changed since the failed try. It is written now because a failed keep does
    // not count as the last kept page.
    form->KeepPageForRecovery();
    EXPECT_NE(orvimg_test::readFile(PageFile()), kept);
}

TEST_F(WindowRecovery, APageThatCannotBeKeptIsToldOnceInTheStatusLine)
{
    MakePage();
    form->KeepPageForRecovery();
    const QByteArray kept = orvimg_test::readFile(PageFile());
    SetFrameOf(*form, form->PageState().SlotTable[1], QRect(QPoint(16, 301), QSize(120, 40)));
    {
        FileSizeLimit full(16);
        form->KeepPageForRecovery();
        EXPECT_EQ(form->Label6->text(), RecoveryNotKeptText());
        // Puts the ordinary status text back, so that a message shown again by the next tries
        // could be told from the first one left standing.
        form->UpdateStatus();
        form->KeepPageForRecovery();
        form->KeepPageForRecovery();
        EXPECT_NE(form->Label6->text(), RecoveryNotKeptText()) << "told at every try";
    }
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(orvimg_test::readFile(PageFile()), kept);
    // With room again the same page is tried anew and written, without a restart or a further
    // change.
    form->KeepPageForRecovery();
    EXPECT_NE(orvimg_test::readFile(PageFile()), kept);
}

}  // namespace
