// The exact-coordinates editor: where it opens, what it shows in each unit,
// the height that follows the width, and what Ok makes of typed values.
#include "page/ExactCoordinates.h"
#include "page/ImageSlots.h"
#include "page/PageGeometry.h"
#include "page/PaperFrame.h"
#include "controls/NumEdit.h"
#include "tests/unit/page_editing_support.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

namespace {

// Checks the exact-coordinates editor from its arithmetic up to its clicks. The first tests call
// the free functions directly: placing the panel, turning typed fields into a paper rectangle and
// back, and sorting keys. The Editor tests then drive the real form: a picture is placed,
// SpeedButton8Click opens the panel on the current picture, fields are typed, and Button1 applies
// or Button2 gives up. The results are read from the picture's frame in preview pixels, at 2
// pixels to the millimetre or 40 to the inch, so expected numbers depend on the unit chosen before
// the editor is opened.
const QSize PanelSize(201, 89);

// One placement to try; the frame, the page and the expected corner are all in preview pixels, the
// units the panel's size is given in.
struct PlacementCase {
    const char* name;
    QRect frame;
    QSize page;
    QPoint expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name on a failure,
// where it would otherwise dump the struct's bytes.
void PrintTo(const PlacementCase& c, std::ostream* out) { *out << c.name; }

class EditorPlacementRule : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(EditorPlacementRule, LiesOnThePageWhereItCan)
{
    const PlacementCase& c = GetParam();
    // The corner starts at the frame's, is held back so the panel ends at the page's edge, and is
    // then held at zero. For the frame at 300, 400 that gives 320 - 201 = 119 and 424 - 89 = 335.
    // On the 150 x 60 page the same subtraction goes negative, so zero has to win over the far
    // edge.
    EXPECT_EQ(EditorPlacement(c.frame, c.page, PanelSize), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Page, EditorPlacementRule,
    ::testing::Values(
        PlacementCase{"AtTheFrame", QRect(30, 20, 150, 100), QSize(320, 424), QPoint(30, 20)},
        PlacementCase{"PulledInFromTheBottomRight", QRect(300, 400, 150, 100), QSize(320, 424),
                      QPoint(119, 335)},
        PlacementCase{"PageSmallerThanThePanel", QRect(50, 40, 150, 100), QSize(150, 60), QPoint(0, 0)},
        PlacementCase{"FrameAboveAndLeftOfThePage", QRect(-40, -30, 150, 100), QSize(320, 424),
                      QPoint(0, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

struct FieldsCase {
    const char* name;
    bool millimetres;
    // As typed, in millimetres or inches according to the flag above.
    double left, top, width, height;
    QRect expected;  // micrometres
    // The same rectangle in whole preview pixels.
    QRect preview;
};

void PrintTo(const FieldsCase& c, std::ostream* out) { *out << c.name; }

class FieldsToPaper : public ::testing::TestWithParam<FieldsCase> {};

// The frame before Ok: 150 x 100 preview pixels at 30, 20. What is typed
// is kept to the micrometre, so it prints as typed; the preview shows it
// at the whole pixels it covers.
TEST_P(FieldsToPaper, TypedValuesAreKeptExactly)
{
    const FieldsCase& c = GetParam();
    // The scale depends on the unit: a preview pixel is 500 micrometres in millimetres and 635 in
    // inches. That is why the same ID photo covers 70 x 90 pixels in one case and 55 x 71 in the
    // other.
    const double scale = UnitSettingsFor(c.millimetres).previewScale;
    // The rectangle before the edit matters because a size that is too small is refused and the
    // old one kept. A width of 4 mm is 8 pixels, so 75 x 50 mm stays while the new left and top
    // still apply; 5 mm is 10 pixels and is accepted.
    const QRect before = PaperFrameOf(QRect(30, 20, 150, 100), scale);
    const QRect paper = PaperFromFields(before, c.left, c.top, c.width, c.height, c.millimetres, scale);
    // Compared in micrometres: 66.6666666666667 mm becomes 66,667, and 1.377953 inches times 25.4
    // becomes 35,000.
    EXPECT_EQ(paper, c.expected);
    // Preview pixels are rounded to the nearest: 66,667 / 500 = 133.3 gives 133, and 3,300 / 500 =
    // 6.6 gives 7.
    EXPECT_EQ(PreviewFrameOf(paper, scale), c.preview);
    const EditorFields shown = FieldsOfPaper(paper, c.millimetres);
    // Showing the result and reading it back must give the same rectangle, or each Ok without a
    // change would shift the picture a little.
    EXPECT_EQ(PaperFromFields(paper, shown.left, shown.top, shown.width, shown.height, c.millimetres, scale), paper);
}

INSTANTIATE_TEST_SUITE_P(
    Units, FieldsToPaper,
    ::testing::Values(
        FieldsCase{"MillimetresUnchanged", true, 15, 10, 75, 50, QRect(15'000, 10'000, 75'000, 50'000),
                   QRect(30, 20, 150, 100)},
        FieldsCase{"MillimetresWidth100", true, 15, 10, 100, 66.6666666666667, QRect(15'000, 10'000, 100'000, 66'667),
                   QRect(30, 20, 200, 133)},
        FieldsCase{"MillimetresTooNarrowKeepsTheSize", true, 20, 25, 4, 2.6, QRect(20'000, 25'000, 75'000, 50'000),
                   QRect(40, 50, 150, 100)},
        FieldsCase{"MillimetresTenPixelsAndAHalf", true, 15, 10, 5, 3.3, QRect(15'000, 10'000, 5'000, 3'300),
                   QRect(30, 20, 10, 7)},
        FieldsCase{"MillimetresNegativeLeft", true, -3.5, 10, 75, 50, QRect(-3'500, 10'000, 75'000, 50'000),
                   QRect(-7, 20, 150, 100)},
        FieldsCase{"InchesLeftOne", false, 1, 0.5, 3.75, 2.5, QRect(25'400, 12'700, 95'250, 63'500),
                   QRect(40, 20, 150, 100)},
        FieldsCase{"InchesIdPhoto", false, 0.1, 0.2, 1.377953, 1.771654, QRect(2'540, 5'080, 35'000, 45'000),
                   QRect(4, 8, 55, 71)},
        FieldsCase{"MillimetresIdPhotoInInches", true, 2.54, 5.08, 35, 45, QRect(2'540, 5'080, 35'000, 45'000),
                   QRect(5, 10, 70, 90)}),
    [](const auto& info) { return std::string(info.param.name); });

struct EditorKeyCase {
    int key;
    Qt::KeyboardModifiers modifiers;
    EditorKey role;
};

TEST(EditorKeyRole, ReturnAndEnterApplyEscapeClosesTheRestAreTyped)
{
    // Qt reports the keypad's Enter with KeypadModifier set, so that modifier must not stop it
    // from applying. Shift, Control or Alt does turn Return or Escape into an ordinary key.
    const EditorKeyCase cases[] = {
        {Qt::Key_Return, {}, EditorKey::Apply},
        {Qt::Key_Enter, Qt::KeypadModifier, EditorKey::Apply},
        {Qt::Key_Escape, {}, EditorKey::Close},
        {Qt::Key_Return, Qt::ShiftModifier, EditorKey::Type},
        {Qt::Key_Return, Qt::ControlModifier, EditorKey::Type},
        {Qt::Key_Escape, Qt::AltModifier, EditorKey::Type},
        {Qt::Key_A, Qt::ControlModifier, EditorKey::Type},
        {Qt::Key_Minus, {}, EditorKey::Type},
        {Qt::Key_Delete, {}, EditorKey::Type},
        {Qt::Key_Left, {}, EditorKey::Type},
        {Qt::Key_T, {}, EditorKey::Type},
    };
    // The key and its modifiers are printed on a failure, since the loop gives the rows no names
    // of their own.
    for (const EditorKeyCase& c : cases)
        EXPECT_EQ(EditorKeyRole(c.key, c.modifiers), c.role) << c.key << " " << c.modifiers.toInt();
}

class Editor : public editing_test::EditingTest {
protected:
    void Type(TNumEdit* field, const QString& text)
    {
        // Selecting everything first makes the typed text replace the old number instead of being
        // added to it.
        field->selectAll();
        QTest::keyClicks(field, text);
    }
    void ClickOk() { QTest::mouseClick(form->Button1, Qt::LeftButton); }

    // The editor open on a picture at 33, 20 (off the grid), in the active
    // window, so that the keys go where the focus is.
    int OpenWithTheKeyboard()
    {
        // The unit is left at the fixture's inches, so a typed 1 means 40 pixels.
        const int index = PlaceAt(QRect(33, 20, 150, 100), 60, 40);
        form->activateWindow();
        // Qt gives a widget the application's focus only in an active window; without this wait
        // focusWidget() could be null and Key would have no target.
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->SpeedButton8Click();
        return index;
    }

    void Key(int key, Qt::KeyboardModifiers modifiers = {})
    {
        // Sends the key to whatever holds the focus, not to a chosen field, so a test also notices
        // when the focus is in the wrong place.
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
    }
};

TEST_F(Editor, OpensWithTheFirstFieldReadyToBeTypedOver)
{
    const int index = OpenWithTheKeyboard();
    EXPECT_EQ(QApplication::focusWidget(), form->NumEdit1);
    // The whole text is selected, so the 1 typed next replaces the number and Return applies
    // exactly 1.
    EXPECT_EQ(form->NumEdit1->selectedText(), form->NumEdit1->text());
    Key(Qt::Key_1);
    Key(Qt::Key_Return);
    EXPECT_FALSE(form->Panel3->isVisible());
    // The top goes from 20 to 1 x 40 = 40 pixels, while the left stays 33 although it was never
    // typed.
    EXPECT_EQ(Frame(index), QRect(33, 40, 150, 100)) << "one inch down from the top";
    EXPECT_EQ(QApplication::focusWidget(), form->ScrollBox1) << "the page has the keys again";
}

TEST_F(Editor, ThePagesKeysTypedInItStayInIt)
{
    const int index = OpenWithTheKeyboard();
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
    } pageKeys[] = {{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_Minus, {}},  {Qt::Key_Equal, {}},
                    {Qt::Key_Delete, {}},              {Qt::Key_Left, {}},   {Qt::Key_Up, {}},
                    {Qt::Key_Z, {}},                   {Qt::Key_Delete, Qt::ControlModifier}};
    // None of these keys is Return or Escape, so the panel should neither apply nor close. On the
    // page they could act on the picture, which is why its frame and the image count are checked
    // afterwards.
    for (const auto& press : pageKeys)
        Key(press.key, press.modifiers);
    EXPECT_EQ(Frame(index), QRect(33, 20, 150, 100));
    EXPECT_EQ(form->PageState().ImageCount, 1);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_TRUE(form->Panel3->isVisible());
    // The focus must still be inside the editor after the arrow keys as well.
    EXPECT_TRUE(form->EditorHolds(QApplication::focusWidget()));
}

TEST_F(Editor, EscapeAndReturnOnCancelCloseWithoutApplyingOrAskingToExit)
{
    const int index = OpenWithTheKeyboard();
    for (const bool onCancel : {false, true}) {
        // Opened anew each round because the round before closed it; in the first round it is
        // already open and is simply asked for again.
        form->SpeedButton8Click();
        // A change that must be lost: had it been applied, the top would be 3 x 40 = 120 pixels
        // instead of 20.
        Key(Qt::Key_3);
        if (onCancel) {
            form->Button2->setFocus();
            // Plain Return normally applies, but with the focus on Button2 it has to press that
            // button instead.
            Key(Qt::Key_Return);
        } else {
            Key(Qt::Key_Escape);
        }
        EXPECT_FALSE(form->Panel3->isVisible()) << onCancel;
        EXPECT_EQ(Frame(index), QRect(33, 20, 150, 100)) << onCancel;
        // The focus must go back to the page, since the last step below sends its Escape to
        // whatever has it.
        EXPECT_EQ(QApplication::focusWidget(), form->ScrollBox1) << onCancel;
    }
    EXPECT_TRUE(boxes.Shown().empty());

    // On the page Escape asks again.
    Key(Qt::Key_Escape);
    // No box had been shown until now, so this one comes from the Escape on the page.
    EXPECT_EQ(boxes.Shown().size(), 1u);
}

TEST_F(Editor, OpensAtTheFrameShowingItInMillimetres)
{
    UseMillimetres();
    const int index = PlaceAt(QRect(30, 20, 150, 100), 60, 40);
    // A page of known size fixes the corner worked out further down; the unit is set before
    // opening so that the fields are filled in millimetres.
    SetPage(320, 424);
    form->SpeedButton8Click();

    EXPECT_TRUE(form->Panel3->isVisible());
    EXPECT_EQ(form->Panel3->geometry(), QRect(QPoint(30, 20), PanelSize));
    EXPECT_EQ(form->Panel3->parentWidget(), form->Panel1);
    // Qt keeps sibling widgets in stacking order, so the last child is the one drawn on top and
    // the one that gets the clicks.
    EXPECT_EQ(form->Panel1->children().last(), form->Panel3) << "in front of the pictures";
    // Slots are counted from zero, the label from one.
    EXPECT_EQ(form->Label5->text(), QStringLiteral("Image %1").arg(index + 1));
    // The fields are not in reading order: NumEdit1 is the top, NumEdit2 the left, NumEdit3 the
    // width and NumEdit4 the height. At 2 pixels to the millimetre, 150 pixels show as 75.
    EXPECT_EQ(form->NumEdit3->text(), QStringLiteral("75"));
    EXPECT_EQ(form->NumEdit4->text(), QStringLiteral("50"));
    EXPECT_EQ(form->NumEdit2->text(), QStringLiteral("15"));
    EXPECT_EQ(form->NumEdit1->text(), QStringLiteral("10"));
    // The height is derived from the width, so it cannot be typed.
    EXPECT_FALSE(form->NumEdit4->isEnabled());

    // Opened again for a picture near the corner: pulled onto the page.
    const ImageSlot& slot = form->PageState().SlotTable[index];
    SetFrameOf(*form, slot, QRect(QPoint(300, 400), slot.Frame->size()));
    form->SpeedButton8Click();
    // Opening again works out the place afresh: 320 - 201 and 424 - 89.
    EXPECT_EQ(form->Panel3->pos(), QPoint(119, 335));
}

TEST_F(Editor, HeightFollowsTheTypedWidthAndOkResizes)
{
    UseMillimetres();
    const int index = PlaceAt(QRect(30, 20, 150, 100), 60, 40);
    form->SpeedButton8Click();
    Type(form->NumEdit3, QStringLiteral("100"));
    // The picture is 60 x 40, so the height is 100 / 1.5, shown with 15 significant digits.
    EXPECT_EQ(form->NumEdit4->text(), QStringLiteral("66.6666666666667"));

    ClickOk();
    // 66.67 mm is 133.3 pixels, of which the preview shows 133.
    EXPECT_EQ(Frame(index), QRect(30, 20, 200, 133));
    EXPECT_FALSE(form->Panel3->isVisible());
}

TEST_F(Editor, NarrowWidthOnlyMovesAndANegativeLeftIsKeptExactly)
{
    UseMillimetres();
    const int index = PlaceAt(QRect(30, 20, 150, 100), 60, 40);
    form->SpeedButton8Click();
    // 4 mm is too narrow to be taken, so Ok drops this width together with the height that
    // followed it.
    Type(form->NumEdit3, QStringLiteral("4"));
    form->NumEdit2->setNumber(-3.5);  // no minus can be typed; the program shows one
    EXPECT_EQ(form->NumEdit2->text(), QStringLiteral("-3.5"));
    ClickOk();
    // -3.5 mm times 2 is -7 pixels: a picture may hang over the page's left edge.
    EXPECT_EQ(Frame(index), QRect(-7, 20, 150, 100));
    // The slot keeps the paper rectangle in micrometres beside the frame, and both have to agree
    // after Ok.
    EXPECT_EQ(form->PageState().SlotTable[index].Paper, QRect(-3'500, 10'000, 75'000, 50'000));
}

TEST_F(Editor, InchesLeftOneIsFortyPixels)
{
    UseInches();
    const int index = PlaceAt(QRect(30, 20, 150, 100), 60, 40);
    form->SpeedButton8Click();
    // 150 / 40 = 3.75 and 30 / 40 = 0.75.
    EXPECT_EQ(form->NumEdit3->text(), QStringLiteral("3.75"));
    EXPECT_EQ(form->NumEdit2->text(), QStringLiteral("0.75"));
    Type(form->NumEdit2, QStringLiteral("1"));
    ClickOk();
    EXPECT_EQ(Frame(index), QRect(40, 20, 150, 100));
}

TEST_F(Editor, OkWithoutChangesPutsADraggedPictureBackAtTheFields)
{
    UseMillimetres();
    const int index = PlaceAt(QRect(30, 20, 150, 100), 60, 40);
    form->SpeedButton8Click();
    form->Panel3MouseDown(Picture(index), 10, 10);
    // Pressed at 10, 10 and moved to 60, 30, the picture shifts by 50 and 20, from 30, 20 to 80,
    // 40.
    form->Panel3MouseMove(Picture(index), 60, 30);
    form->Panel3MouseUp(Picture(index));
    EXPECT_EQ(Frame(index), QRect(80, 40, 150, 100));
    EXPECT_TRUE(form->Panel3->isVisible()) << "the editor stays open while its picture is dragged";
    EXPECT_EQ(form->NumEdit2->text(), QStringLiteral("15")) << "the fields do not follow the drag";

    ClickOk();
    // Ok applies all the fields, touched or not: 15 and 10 mm are 30 and 20 pixels again, so the
    // drag is undone.
    EXPECT_EQ(Frame(index), QRect(30, 20, 150, 100));
}

TEST_F(Editor, FollowsTheCurrentPictureAndOkMovesOnlyThePictureItShows)
{
    UseMillimetres();
    const int first = PlaceAt(QRect(30, 20, 150, 100), 60, 40);
    const int second = PlaceAt(QRect(200, 200, 90, 60), 30, 40);
    // Placing the second picture made it current, so the first has to be chosen before the editor
    // opens.
    form->MakeCurrent(first);
    form->SpeedButton8Click();
    const QPoint panelAt = form->Panel3->pos();
    // Typed for the first picture and not applied; it must not carry over to the second, nor move
    // the first to 80 pixels.
    Type(form->NumEdit2, QStringLiteral("40"));

    // Another picture is clicked: the editor now shows it, where it was.
    form->Panel3MouseDown(Picture(second), 10, 10);
    // Press and release without a move between them select the picture and leave it where it is.
    form->Panel3MouseUp(Picture(second));
    EXPECT_TRUE(form->Panel3->isVisible());
    EXPECT_EQ(form->Panel3->pos(), panelAt);
    EXPECT_EQ(form->Label5->text(), QStringLiteral("Image %1").arg(second + 1));
    EXPECT_EQ(form->NumEdit3->text(), QStringLiteral("45"));
    EXPECT_EQ(form->NumEdit4->text(), QStringLiteral("30"));
    EXPECT_EQ(form->NumEdit2->text(), QStringLiteral("100"));
    EXPECT_EQ(form->NumEdit1->text(), QStringLiteral("100"));
    Type(form->NumEdit3, QStringLiteral("60"));
    // The proportions come from the 30 x 40 picture, not from its 90 x 60 frame: 60 x 40 / 30 =
    // 80, where the frame's would give 40.
    EXPECT_EQ(form->NumEdit4->text(), QStringLiteral("80")) << "the height follows the shown picture's proportions";

    ClickOk();
    // The new size is 60 and 80 mm at 2 pixels each, which also takes the distortion out of the
    // frame.
    EXPECT_EQ(Frame(second), QRect(200, 200, 120, 160));
    EXPECT_EQ(Frame(first), QRect(30, 20, 150, 100));
}

TEST_F(Editor, FollowsUndoAndClosesWhenNoPictureIsLeft)
{
    UseMillimetres();
    // Each picture arrives as a step of its own, current once placed.
    const int first = PlaceAt(QRect(30, 20, 150, 100), 60, 40);
    const int second = Place(30, 40);
    form->SpeedButton8Click();
    ASSERT_EQ(form->Label5->text(), QStringLiteral("Image %1").arg(second + 1));

    // Undo takes the second picture away and makes the first current again.
    form->Undo1Click();
    // The slot itself must be empty, or the label checked below could be right by chance.
    ASSERT_FALSE(form->PageState().SlotTable[second].InUse);
    ASSERT_EQ(form->PageState().CurrentImage, first);
    EXPECT_TRUE(form->Panel3->isVisible());
    EXPECT_EQ(form->Label5->text(), QStringLiteral("Image %1").arg(first + 1));
    EXPECT_EQ(form->NumEdit3->text(), QStringLiteral("75"));
    EXPECT_EQ(form->NumEdit2->text(), QStringLiteral("15"));
    // Proves that the editor is bound to the first picture after the undo, not just showing its
    // numbers: 30 mm puts its top at 60 pixels.
    Type(form->NumEdit1, QStringLiteral("30"));
    ClickOk();
    EXPECT_EQ(Frame(first), QRect(30, 60, 150, 100));

    // Undo again, twice: the move goes, then the first picture; nothing is
    // left to show.
    form->SpeedButton8Click();
    form->Undo1Click();
    // Only the move has been undone so far; the picture is still there, so the editor must stay.
    EXPECT_TRUE(form->Panel3->isVisible());
    form->Undo1Click();
    ASSERT_EQ(form->PageState().ImageCount, 0);
    EXPECT_FALSE(form->Panel3->isVisible());
}

TEST_F(Editor, OkLeavesAPictureThatTookTheShownOnesSlotAlone)
{
    UseMillimetres();
    const int index = PlaceAt(QRect(30, 20, 150, 100), 60, 40);
    form->SpeedButton8Click();
    Type(form->NumEdit2, QStringLiteral("50"));

    // The slot is emptied and filled again with another picture behind the
    // editor's back, with no refresh of the status in between.
    form->FreeSlot(index);
    // The ratios match the new picture: 60 / 40 = 1.5, and its inverse. Slot and frame number
    // alone would not tell it from the old one.
    ASSERT_TRUE(form->PutPictureInSlot(index, orvimg_test::quadrantPicture(60, 40), QRect(5, 5, 90, 60), 1.5,
                                       1.0 / 1.5));
    form->Button1Click();
    EXPECT_FALSE(form->Panel3->isVisible());
    // An Ok that trusted the slot number would have moved the newcomer to a left of 50 mm, which
    // is 100 pixels.
    EXPECT_EQ(Frame(index), QRect(5, 5, 90, 60));
}

TEST_F(Editor, CancelAndOkWithoutAPictureOnlyHide)
{
    const int index = PlaceAt(QRect(30, 20, 150, 100), 60, 40);
    form->SpeedButton8Click();
    Type(form->NumEdit3, QStringLiteral("20"));
    // Cancel must drop the typed width and leave the frame as it was placed.
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    EXPECT_FALSE(form->Panel3->isVisible());
    EXPECT_EQ(Frame(index), QRect(30, 20, 150, 100));

    form->SpeedButton8Click();
    form->MakeCurrent(-1);  // cleared while the editor was open
    EXPECT_FALSE(form->Panel3->isVisible()) << "no picture to show";
    // The handler is called directly because the hidden button cannot be clicked; it has to cope
    // with having no picture.
    form->Button1Click();
    EXPECT_FALSE(form->Panel3->isVisible());
    EXPECT_EQ(Frame(index), QRect(30, 20, 150, 100));
}

TEST_F(Editor, ClicksOnTheEditorDoNotReachThePageBeneath)
{
    // Counts the presses and menu requests that reach the page. It returns false so that the page
    // still handles them as usual and the filter changes nothing.
    struct PressCounter : QObject {
        int presses = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::ContextMenu)
                ++presses;
            return false;
        }
    } page;
    PlaceAt(QRect(30, 20, 150, 100));
    form->SpeedButton8Click();
    // Installed only after the editor is open. Qt passes a mouse event that a widget ignores on to
    // its parent, and Panel1 is the editor's parent.
    form->Panel1->installEventFilter(&page);
    QTest::mouseClick(form->Panel3, Qt::LeftButton, {}, QPoint(100, 58));
    QTest::mouseClick(form->Panel3, Qt::RightButton, {}, QPoint(100, 58));
    // The simulated right click delivers mouse events only, so the menu request is built and sent
    // separately.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(100, 58), form->Panel3->mapToGlobal(QPoint(100, 58)));
    QApplication::sendEvent(form->Panel3, &menu);
    EXPECT_EQ(page.presses, 0);
    EXPECT_TRUE(form->Panel3->isVisible());
}

TEST_F(Editor, DoesNotOpenWithoutACurrentPicture)
{
    PlaceAt(QRect(30, 20, 150, 100));
    // Placing left the picture current; with -1 there is a picture on the page but none to edit.
    form->MakeCurrent(-1);
    form->SpeedButton8Click();
    EXPECT_FALSE(form->Panel3->isVisible());
}

}  // namespace
