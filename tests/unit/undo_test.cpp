// Undo and redo of the page: the history's own rules, and the real window
// walked through every kind of change and back to identical frames.
#include "app/MenuKeyboard.h"
#include "page/PaperFrame.h"
#include "controls/NumEdit.h"
#include "page/PageGeometry.h"
#include "undo/UndoCommands.h"
#include "tests/unit/page_editing_support.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace std::chrono_literals;

// ---- The history on its own ----

// A page of one picture whose frame tells the states apart.
PageSnapshot PageAt(int left)
{
    PageSnapshot page;
    page.pictures.push_back({0, QRect(left, 0, 10, 10), 1.0, 1.0, nullptr});
    return page;
}

int LeftOf(const std::optional<PageSnapshot>& page) { return page ? page->pictures.at(0).paper.left() : -1; }

TEST(PageHistory, UndoAndRedoWalkTheStatesBothWays)
{
    PageHistory history;
    history.Record(PageAt(0));  // the page was at 0 and is now at 1
    history.Record(PageAt(1));  // now at 2
    EXPECT_EQ(LeftOf(history.Undo(PageAt(2))), 1);
    EXPECT_EQ(LeftOf(history.Undo(PageAt(1))), 0);
    EXPECT_FALSE(history.Undo(PageAt(0)));
    EXPECT_EQ(LeftOf(history.Redo(PageAt(0))), 1);
    EXPECT_EQ(LeftOf(history.Redo(PageAt(1))), 2);
    EXPECT_FALSE(history.Redo(PageAt(2)));
    EXPECT_EQ(history.UndoSteps(), 2);
}

TEST(PageHistory, ANewChangeAfterUndoDropsWhatCouldBeRedone)
{
    PageHistory history;
    history.Record(PageAt(0));
    history.Record(PageAt(1));
    (void)history.Undo(PageAt(2));
    ASSERT_TRUE(history.CanRedo());
    history.Record(PageAt(1));  // at 1 again, then something else
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.UndoSteps(), 2);
}

TEST(PageHistory, KeepsTheNewestHundredSteps)
{
    PageHistory history;
    for (int step = 0; step < 150; ++step)
        history.Record(PageAt(step));
    EXPECT_EQ(history.UndoSteps(), PageHistory::DefaultLimit);
    int left = 150;
    std::vector<int> undone;
    while (const auto page = history.Undo(PageAt(left))) {
        left = LeftOf(page);
        undone.push_back(left);
    }
    ASSERT_EQ(undone.size(), 100u);
    EXPECT_EQ(undone.front(), 149);
    EXPECT_EQ(undone.back(), 50);
    EXPECT_EQ(history.RedoSteps(), 100);
}

// Two changes in a run, with the given time and event between them: how
// many steps they make.
struct RunCase {
    const char* name;
    ChangeRun second;
    std::chrono::milliseconds later;
    std::function<void(PageHistory&)> between;
    int steps;
};

void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }

class Runs : public ::testing::TestWithParam<RunCase> {};

TEST_P(Runs, JoinOnlyTheSameRunSoonAfter)
{
    const RunCase& c = GetParam();
    PageHistory history;
    const auto start = PageHistory::Clock::time_point{} + 1h;
    history.RecordInRun(PageAt(0), ChangeRun{3, 0}, start);
    if (c.between)
        c.between(history);
    history.RecordInRun(PageAt(1), c.second, start + c.later);
    EXPECT_EQ(history.UndoSteps(), c.steps);
    // A joined run undoes to where it began.
    EXPECT_EQ(LeftOf(history.Undo(PageAt(2))), c.steps == 1 ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    PageHistory, Runs,
    ::testing::Values(RunCase{"SameRunSoon", {3, 0}, 200ms, {}, 1},
                      RunCase{"SameRunAtThePause", {3, 0}, PageHistory::RunPause, {}, 1},
                      RunCase{"SameRunAfterThePause", {3, 0}, PageHistory::RunPause + 1ms, {}, 2},
                      RunCase{"OtherPicture", {4, 0}, 200ms, {}, 2},
                      RunCase{"OtherKind", {3, 1}, 200ms, {}, 2},
                      RunCase{"RunEnded", {3, 0}, 200ms, [](PageHistory& h) { h.EndRun(); }, 2},
                      RunCase{"AnotherChangeBetween", {3, 0}, 200ms,
                              [](PageHistory& h) { h.Record(PageAt(0)); }, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// A step that changed the page's settings brings them back both ways; any
// other leaves them to the user.
TEST(PageHistory, OnlyAStepThatChangedTheSettingsBringsThemBack)
{
    PageHistory history;
    PageSnapshot beforeLayout = PageAt(0);
    beforeLayout.bringsSettingsBack = true;
    history.Record(PageAt(5));
    history.Record(beforeLayout);
    const auto undone = history.Undo(PageAt(1));
    ASSERT_TRUE(undone);
    EXPECT_TRUE(undone->bringsSettingsBack);
    const auto older = history.Undo(*undone);
    ASSERT_TRUE(older);
    EXPECT_FALSE(older->bringsSettingsBack);
    const auto redone = history.Redo(*older);
    ASSERT_TRUE(redone);
    EXPECT_FALSE(redone->bringsSettingsBack);
    const auto layoutAgain = history.Redo(*redone);
    ASSERT_TRUE(layoutAgain);
    EXPECT_EQ(LeftOf(layoutAgain), 1);
    EXPECT_TRUE(layoutAgain->bringsSettingsBack);
}

// ---- The window ----

// The page as the user sees it, read from the widgets: each frame bottom
// first with its slot, place, proportions and stored picture; the current
// picture; the number of pictures.
struct ShownPage {
    std::vector<std::tuple<int, QRect, double, const StoredPicture*>> frames;
    int current = -1;
    int count = 0;
    bool operator==(const ShownPage&) const = default;
};

void PrintTo(const ShownPage& page, std::ostream* out)
{
    for (const auto& [slot, frame, ratio, picture] : page.frames) {
        *out << "[" << slot << ": ";
        ::PrintTo(frame, out);
        *out << " " << ratio << " " << picture << "] ";
    }
    *out << "current " << page.current << ", " << page.count << " pictures";
}

class Undo : public editing_test::EditingTest {
protected:
    ShownPage Shown()
    {
        editing_test::FinishDeletions();
        ShownPage page;
        for (QFrame* frame : FramesBottomUp()) {
            const int slot = frame->property("Tag").toInt();
            const ImageSlot& placed = form->PageState().SlotTable[slot];
            EXPECT_TRUE(placed.InUse && placed.Frame == frame) << "a frame without its slot";
            EXPECT_EQ(placed.Picture->geometry(), frame->rect()) << "the picture fills its frame";
            page.frames.emplace_back(slot, frame->geometry(), placed.WidthToHeight, placed.Stored.get());
        }
        page.current = form->PageState().CurrentImage;
        page.count = form->PageState().ImageCount;
        return page;
    }

    int UndoSteps() const { return form->UndoState()->history.UndoSteps(); }

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(form.get(), key, modifiers); }
    void UndoKey() { Key(Qt::Key_Z, Qt::ControlModifier); }
    void RedoKey(bool other = false)
    {
        if (other)
            Key(Qt::Key_Y, Qt::ControlModifier);
        else
            Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    }

    // A press on a picture, the pointer's moves, the release.
    void Gesture(int index, QPoint press, std::initializer_list<QPoint> moves)
    {
        SlotPicture* picture = Picture(index);
        form->Panel3MouseDown(picture, press.x(), press.y());
        for (const QPoint& at : moves)
            form->Panel3MouseMove(picture, at.x(), at.y());
        form->Panel3MouseUp(picture);
    }
    void Select(int index) { Gesture(index, QPoint(5, 5), {}); }
};

// One change of the page, made on the picture selected first (selecting is
// no change: the step begins with the picture selected).
struct Change {
    const char* name;
    int* select;
    std::function<void()> make;
};

TEST_F(Undo, EveryKindOfChangeIsOneStepUndoneAndRedoneToIdenticalFrames)
{
    int a = -1;
    int b = -1;
    QImage pixelsOfA, pixelsOfB;
    const std::vector<Change> changes = {
        {"place", nullptr, [&] { a = Place(60, 40); }},
        {"place another", nullptr, [&] { b = Place(40, 60); }},
        {"arrow keys", &b, [&] { for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Left}) Key(key); }},
        {"plus and minus", &b, [&] { for (Qt::Key key : {Qt::Key_Equal, Qt::Key_Equal, Qt::Key_Minus}) Key(key); }},
        {"exact coordinates", &b,
         [&] {
             form->SpeedButton8Click();
             form->NumEdit2->setNumber(1.55);
             form->NumEdit1->setNumber(0.8);
             form->NumEdit3->setNumber(3);
             form->Button1Click();
         }},
        {"drag", &a, [&] { Gesture(a, QPoint(20, 20), {QPoint(25, 22), QPoint(60, 50), QPoint(70, 61)}); }},
        {"resize by mouse", &a, [&] { Gesture(a, QPoint(148, 98), {QPoint(170, 120), QPoint(200, 133)}); }},
        {"align", &a, [&] { form->SnaptoGrid1Click(); }},
        {"centre", &a, [&] { form->Centreonpage1Click(); }},
        {"zoom", &a, [&] { form->Zoomtomaximumsize1Click(); }},
        {"quarter turn", &a, [&] { Key(Qt::Key_Z); }},
        {"bring to front", &a, [&] { Key(Qt::Key_F); a = form->PageState().CurrentImage; }},
        {"send to back", &a, [&] { form->SendtoBack1Click(); }},
        {"align all", nullptr, [&] { form->Alignallimageswithgrid1Click(); }},
        {"cut", &a, [&] { Key(Qt::Key_X, Qt::ControlModifier); }},
        {"paste", nullptr, [&] { Key(Qt::Key_V, Qt::ControlModifier); a = form->PageState().CurrentImage; }},
        {"remove", &b,
         [&] {
             boxes.QueueAnswer(platform::MessageAnswer::Yes);
             Key(Qt::Key_Delete);
         }},
        {"place again", nullptr, [&] { b = Place(30, 90); }},
        {"remove all", nullptr,
         [&] {
             pixelsOfA = Picture(a)->Bitmap();
             pixelsOfB = Picture(b)->Bitmap();
             boxes.QueueAnswer(platform::MessageAnswer::Yes);
             Key(Qt::Key_Delete, Qt::ControlModifier);
         }},
    };

    std::vector<ShownPage> states{Shown()};
    for (const Change& change : changes) {
        if (change.select) {
            Select(*change.select);
            states.back() = Shown();
        }
        change.make();
        WaitForJobs(*form);
        EXPECT_EQ(UndoSteps(), int(states.size())) << change.name << " is one step";
        EXPECT_NE(Shown(), states.back()) << change.name << " changed the page";
        states.push_back(Shown());
    }
    ASSERT_EQ(form->PageState().ImageCount, 0);
    EXPECT_FALSE(form->Redo1->isEnabled());

    for (size_t step = changes.size(); step-- > 0;) {
        ASSERT_TRUE(form->Undo1->isEnabled());
        UndoKey();
        EXPECT_EQ(Shown(), states[step]) << "undo of " << changes[step].name;
    }
    EXPECT_FALSE(form->Undo1->isEnabled());
    UndoKey();
    EXPECT_EQ(Shown(), states.front()) << "nothing more to undo";

    for (size_t step = 1; step < states.size(); ++step) {
        ASSERT_TRUE(form->Redo1->isEnabled());
        RedoKey(step % 2 == 0);
        EXPECT_EQ(Shown(), states[step]) << "redo of " << changes[step - 1].name;
    }
    EXPECT_FALSE(form->Redo1->isEnabled());

    // Removing all and undoing brings back the very pixels.
    UndoKey();
    ASSERT_EQ(form->PageState().ImageCount, 2);
    EXPECT_EQ(Picture(a)->Bitmap(), pixelsOfA);
    EXPECT_EQ(Picture(b)->Bitmap(), pixelsOfB);

    // A new change drops what could have been redone.
    ASSERT_TRUE(form->Redo1->isEnabled());
    form->Centreonpage1Click();
    EXPECT_FALSE(form->Redo1->isEnabled());
    const ShownPage centred = Shown();
    RedoKey();
    EXPECT_EQ(Shown(), centred);
}

// The part a picture shows, as a picture package cuts it to its cell, is
// part of the page: giving it is a step, undone and redone with the frame;
// the picture paints only that part, and a quarter turn turns the part.
TEST_F(Undo, ThePartAPictureShowsIsKeptByEveryStep)
{
    const int index = Place(60, 40);  // four quadrants
    const ImageSlot& slot = form->PageState().SlotTable[index];
    const QRectF topRight(0.5, 0.0, 0.5, 0.5);
    const int before = UndoSteps();
    {
        const TForm1::PageChange change(*form);
        PageSnapshot page = CapturePage(*form);
        page.pictures.at(0).paper = PaperFrameOf(QRect(10, 10, 90, 60), form->GeometryState().PreviewScale);
        page.pictures.at(0).view = PictureView{topRight, true};
        form->RestorePage(page);
    }
    EXPECT_EQ(UndoSteps(), before + 1);
    EXPECT_EQ(slot.View, (PictureView{topRight, true}));
    EXPECT_EQ(slot.Picture->Crop(), topRight);
    EXPECT_TRUE(slot_test::ShowsOnly(slot.Picture, orvimg_test::kTopRight));

    // The same frame with another part is a change of its own.
    {
        const TForm1::PageChange change(*form);
        PageSnapshot page = CapturePage(*form);
        page.pictures.at(0).view.caption = false;
        form->RestorePage(page);
    }
    EXPECT_EQ(UndoSteps(), before + 2);
    UndoKey();
    EXPECT_EQ(slot.View, (PictureView{topRight, true}));
    UndoKey();
    EXPECT_TRUE(slot.View.ShowsWhole());
    EXPECT_TRUE(slot.Picture->Crop() == QRectF(0, 0, 1, 1));
    EXPECT_FALSE(slot_test::ShowsOnly(slot.Picture, orvimg_test::kTopRight));
    RedoKey();
    EXPECT_EQ(slot.Picture->Crop(), topRight);
    EXPECT_TRUE(slot_test::ShowsOnly(slot.Picture, orvimg_test::kTopRight));

    // Turned clockwise, the top right quadrant stands at the bottom right,
    // in a frame turned with it.
    Select(index);
    Key(Qt::Key_Z);
    WaitForJobs(*form);
    EXPECT_EQ(slot.View.crop, QRectF(0.5, 0.5, 0.5, 0.5));
    EXPECT_EQ(slot.Frame->size(), QSize(60, 90));
    EXPECT_TRUE(slot_test::ShowsOnly(slot.Picture, orvimg_test::kTopRight));
    UndoKey();
    EXPECT_EQ(slot.View.crop, topRight);
    EXPECT_EQ(slot.Frame->size(), QSize(90, 60));

    // Brought to the front, it still shows its part, in its frame.
    Select(index);
    Key(Qt::Key_F);
    const ImageSlot& front = form->PageState().SlotTable[form->PageState().CurrentImage];
    EXPECT_EQ(front.View.crop, topRight);
    EXPECT_EQ(front.Frame->geometry(), QRect(10, 10, 90, 60));
    EXPECT_TRUE(slot_test::ShowsOnly(front.Picture, orvimg_test::kTopRight));

    // A slot freed and filled again shows its new picture whole.
    boxes.QueueAnswer(platform::MessageAnswer::Yes);
    Key(Qt::Key_Delete, Qt::ControlModifier);
    const int again = Place(60, 40);
    EXPECT_TRUE(form->PageState().SlotTable[again].View.ShowsWhole());
    EXPECT_TRUE(form->PageState().SlotTable[again].Picture->Crop() == QRectF(0, 0, 1, 1));
}

TEST_F(Undo, CommandsThatChangeNothingLeaveNoStep)
{
    const int index = Place(60, 40);
    const int steps = UndoSteps();
    boxes.QueueAnswer(platform::MessageAnswer::No);
    form->SpeedButton5Click();  // removal answered No
    boxes.QueueAnswer(platform::MessageAnswer::No);
    form->SpeedButton6Click();  // clearing answered No
    Select(index);              // a click without a move
    form->Copyimagetoclipboard1Click();
    form->Centreonpage1Click();
    form->Centreonpage1Click();  // already centred
    EXPECT_EQ(UndoSteps(), steps + 1);
    form->Panel1Click();
    form->Centreonpage1Click();  // nothing current
    EXPECT_EQ(UndoSteps(), steps + 1);
}

TEST_F(Undo, OneStepPerGestureAndPerRunOfKeys)
{
    const int a = Place(60, 40);
    const int b = Place(40, 60);
    const QRect start = Frame(b);
    const int steps = UndoSteps();

    // One gesture with many moves.
    Gesture(b, QPoint(10, 10), {QPoint(11, 10), QPoint(15, 12), QPoint(30, 40), QPoint(31, 41)});
    EXPECT_EQ(UndoSteps(), steps + 1);
    const QRect dragged = Frame(b);

    // Arrows on one picture are one run; plus and minus are another.
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    Key(Qt::Key_Down);
    EXPECT_EQ(UndoSteps(), steps + 2);
    const QRect moved = Frame(b);
    Key(Qt::Key_Equal);
    Key(Qt::Key_Equal);
    EXPECT_EQ(UndoSteps(), steps + 3);
    const QRect widened = Frame(b);

    // A press on a picture ends the run, also on the same one.
    Select(b);
    Key(Qt::Key_Equal);
    EXPECT_EQ(UndoSteps(), steps + 4);
    // So does another command, and another current picture.
    form->SnaptoGrid1Click();
    Key(Qt::Key_Left);
    Select(a);
    Key(Qt::Key_Left);
    EXPECT_EQ(UndoSteps(), steps + 7);

    for (int undo = 0; undo < 4; ++undo)
        UndoKey();
    EXPECT_EQ(Frame(b), widened);
    UndoKey();
    EXPECT_EQ(Frame(b), moved);
    UndoKey();
    EXPECT_EQ(Frame(b), dragged);
    UndoKey();
    EXPECT_EQ(Frame(b), start);
    EXPECT_EQ(form->PageState().CurrentImage, b) << "the picture the gesture was on";
}

TEST_F(Undo, AHundredStepsBack)
{
    const int index = Place(60, 40);
    for (int drag = 0; drag < 110; ++drag)
        Gesture(index, QPoint(10, 10), {QPoint(11, 10)});
    const QRect tenth = Frame(index).translated(-100, 0);
    for (int undo = 0; undo < 100; ++undo)
        UndoKey();
    EXPECT_EQ(Frame(index), tenth);
    EXPECT_FALSE(form->Undo1->isEnabled());
    UndoKey();
    EXPECT_EQ(Frame(index), tenth);
}

// The host's picture takes the place of the current one: the cut and the
// placing are one step.
TEST_F(Undo, ReplacingWithTheHostsPictureIsOneStep)
{
    const int index = Place(60, 40);
    Key(Qt::Key_Right);
    const ShownPage before = Shown();
    const StoredPicture* old = form->PageState().SlotTable[index].Stored.get();
    const int steps = UndoSteps();
    form->UseExchangeFolder(Path(QString()) + QLatin1Char('/'));
    slot_test::SavePicture(form->FileNames().ExchangeFile, 90, 90, "BMP");
    form->Timer2Timer(form->PollState().Timer2);
    WaitForJobs(*form);
    ASSERT_EQ(form->PageState().ImageCount, 1);
    ASSERT_NE(form->PageState().SlotTable[form->PageState().CurrentImage].Stored.get(), old);
    EXPECT_EQ(UndoSteps(), steps + 1);
    UndoKey();
    EXPECT_EQ(Shown(), before);
}

// The steps keep removed pictures as files of the picture store, which go
// once no step needs them.
TEST_F(Undo, RemovedPicturesWaitOnDiskUntilTheWindowCloses)
{
    Place(60, 40);
    const QString file = form->PageState().SlotTable[form->PageState().CurrentImage].Stored->File();
    boxes.QueueAnswer(platform::MessageAnswer::Yes);
    form->SpeedButton6Click();
    editing_test::FinishDeletions();
    EXPECT_TRUE(QFile::exists(file));
    form->close();
    EXPECT_FALSE(QFile::exists(file));
}

// The steps keep the frames on paper: after the unit switch, undo brings
// back the place the picture had, shown in the other unit's preview pixels.
TEST_F(Undo, StepsFollowTheUnitSwitch)
{
    const int index = Place(60, 40);
    const QRect placed = Frame(index);
    Key(Qt::Key_Right);
    const QRect moved = Frame(index);
    form->SpeedButton9()->setChecked(true);
    form->SpeedButton9Click();
    const QRect movedInMillimetres = Frame(index);
    ASSERT_EQ(movedInMillimetres, PreviewFrameOf(PaperFrameOf(moved, 40.0), 50.8));
    EXPECT_EQ(UndoSteps(), 2) << "the switch is no change to the page";

    UndoKey();
    EXPECT_EQ(Frame(index), PreviewFrameOf(PaperFrameOf(placed, 40.0), 50.8));
    EXPECT_EQ(form->PageState().SlotTable[index].Paper, PaperFrameOf(placed, 40.0));
    RedoKey();
    EXPECT_EQ(Frame(index), movedInMillimetres);
}

TEST_F(Undo, MenuItemsHeadTheFileMenuWithKeysNoOtherCommandHas)
{
    QStringList bar;
    for (QAction* item : form->MainMenu1->actions())
        bar << VisibleCaption(item->text());
    EXPECT_EQ(bar, QStringList({QStringLiteral("File  "), QStringLiteral("Brushwick  "), QStringLiteral("Current Image  "),
                                QStringLiteral("All Images  "), QStringLiteral("Help")}));
    const QList<QAction*> file = form->File1->actions();
    ASSERT_GE(file.size(), 4);
    EXPECT_EQ(file[0], form->Undo1);
    EXPECT_EQ(file[1], form->Redo1);
    EXPECT_TRUE(file[2]->isSeparator());
    EXPECT_EQ(VisibleCaption(file[3]->text()), QStringLiteral("Load Image from File"));
    EXPECT_EQ(VisibleCaption(form->Undo1->text()), QStringLiteral("Undo"));
    EXPECT_EQ(form->Undo1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(VisibleCaption(form->Redo1->text()), QStringLiteral("Redo"));
    EXPECT_EQ(form->Redo1->shortcuts(),
              QList<QKeySequence>({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}));
    EXPECT_FALSE(form->Undo1->isEnabled());
    EXPECT_FALSE(form->Redo1->isEnabled());

    // The plain Z still turns the picture, and Ctrl+Shift+V still pastes.
    const int index = Place(60, 40);
    Key(Qt::Key_Z);
    WaitForJobs(*form);
    EXPECT_EQ(Picture(index)->Bitmap().size(), QSize(40, 60));
    form->Copyimagetoclipboard1Click();
    Key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(form->PageState().ImageCount, 2);
}

}  // namespace
