// Keys on the main window: menu shortcuts first (spent even when their item
// is disabled), then the window's own keys, then the focused control.
#include "main_window_fixture.h"

#include "page/ImageSlots.h"
#include "app/KeyDispatch.h"
#include "app/MenuKeyboard.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSet>
#include <map>

namespace {

// Every item of the menu bar, by name, with its handler replaced by a
// counter so that only the dispatch is under test.
class MenuCounter {
public:
    // Replaces the handlers as they stand at this moment, so the form's menus must already be
    // built; an action added later is not counted and keeps its own handler.
    explicit MenuCounter(TForm1& form) { Watch(form, form.MainMenu1->actions()); }

    // A name that no action bears gives 0, the same as an action that has not run, so a misspelt
    // name would satisfy a test that expects 0.
    int Runs(const QString& name) const
    {
        const auto found = runs_.find(name);
        return found == runs_.end() ? 0 : *found->second;
    }

    // Compared with Runs, this shows whether some other item ran as well: one key press that runs
    // one item raises both by exactly 1.
    int Total() const
    {
        int total = 0;
        for (const auto& [name, count] : runs_)
            total += *count;
        return total;
    }

private:
    // Walks the menus depth first. An action that opens a submenu is not counted itself, only the
    // items inside it, and separators are passed over.
    void Watch(TForm1& form, const QList<QAction*>& actions)
    {
        for (QAction* action : actions) {
            if (QMenu* menu = action->menu()) {
                Watch(form, menu->actions());
                continue;
            }
            if (action->isSeparator())
                continue;
            // The null slot drops every connection from this signal to the form. Without it the
            // form's real handler would run beside the counter and could change the page in the
            // middle of a test.
            QObject::disconnect(action, &QAction::triggered, &form, nullptr);
            // The lambda and runs_ share the count, so the connection still has a valid counter if
            // this object is destroyed before the form.
            auto count = std::make_shared<int>(0);
            QObject::connect(action, &QAction::triggered, &form, [count] { ++*count; });
            // The object name is the key, so names must differ from menu to menu: a second action
            // of the same name would replace the first one's count here.
            runs_[action->objectName()] = count;
        }
    }

    std::map<QString, std::shared_ptr<int>> runs_;
};

// Each test gets a window whose menu commands only count their runs, and an edit box that receives
// the keys. What the box holds afterwards tells whether a key was spent on the way to it.
class Keys : public MainWindowFixture {
protected:
    QLineEdit* edit = nullptr;
    std::unique_ptr<MenuCounter> menu;

    // The clipboard belongs to the whole process and would carry a picture over from the test
    // before, so it is emptied first. Start comes next because the lines after it use the form.
    void SetUp() override
    {
        QApplication::clipboard()->clear();
        Start();
        // A control of the window that takes typed keys.
        edit = new QLineEdit(form->Panel2);
        edit->setGeometry(0, 0, 100, 20);
        menu = std::make_unique<MenuCounter>(*form);
    }

    // The key is sent to the edit box, not to the window, so it takes the path of a key typed
    // while a control has the focus.
    void Press(int key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(edit, static_cast<Qt::Key>(key), modifiers);
    }

    // A picture of 3 : 2 at 30, 30, current.
    const ImageSlot& CurrentPicture()
    {
        // The frame's 150 by 100 already has the proportion 1.5 that is passed with it, so a nudge
        // starts from a frame that fits its picture.
        const ImageSlot& slot = PlaceFrame(0, QRect(30, 30, 150, 100), 1.5);
        MakeCurrent(0);
        return slot;
    }
};

// One key press and the object name of the menu item it should run; item is null where a test
// expects no item to run.
struct KeyPress {
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* item;
};

// Several keys occur both plain and with Ctrl and name different items, such as C for
// CentreonPage2 and Ctrl+C for Copytoclipboard1, so a match that ignored modifiers would fail.
// Delete is listed twice because the keypad's key arrives with a modifier of its own and must
// reach the same item.
const KeyPress MenuKeys[] = {
    {Qt::Key_O, {}, "LoadImage1"},
    {Qt::Key_V, Qt::ControlModifier, "loadclip1"},
    {Qt::Key_S, Qt::ControlModifier, "SavecurrentpageasBitmap1"},
    {Qt::Key_S, {}, "Printersetup1"},
    {Qt::Key_P, {}, "Print1"},
    {Qt::Key_L, {}, "LoadbufferfromBrushwick1"},
    {Qt::Key_D, {}, "SendPagetoBrushwickasImage1"},
    {Qt::Key_E, {}, "send1"},
    {Qt::Key_R, {}, "rep"},
    {Qt::Key_C, Qt::ControlModifier, "Copytoclipboard1"},
    {Qt::Key_X, Qt::ControlModifier, "CuttoclipboardCtrlX1"},
    {Qt::Key_F, {}, "Bringtofront2"},
    {Qt::Key_T, {}, "Enterexactcoordinates1"},
    {Qt::Key_Z, {}, "Rotate90degrees2"},
    {Qt::Key_A, {}, "AligncurrentImagetogrid1"},
    {Qt::Key_M, {}, "Zoomtomaximumsize2"},
    {Qt::Key_C, {}, "CentreonPage2"},
    {Qt::Key_Delete, {}, "DeletecurrentImage1"},
    {Qt::Key_Delete, Qt::KeypadModifier, "DeletecurrentImage1"},
    {Qt::Key_A, Qt::ControlModifier, "Aligntogrid1"},
    {Qt::Key_Delete, Qt::ControlModifier, "DeleteAllImages2"},
    {Qt::Key_O, Qt::ControlModifier, "OpenLayout1"},
    {Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, "SaveLayoutAs1"},
};

TEST_F(Keys, EveryMenuShortcutRunsItsItemOnceAndIsSpent)
{
    // The current picture and the clipboard image meet the conditions of the items in the table.
    // Since the handlers only count, Delete and Ctrl+X remove nothing, and the rows after them
    // still find a current picture.
    CurrentPicture();
    QApplication::clipboard()->setImage(QImage(4, 4, QImage::Format_RGB32));
    for (const KeyPress& press : MenuKeys) {
        // Counts are compared with their value before the press, not with 1, because
        // DeletecurrentImage1 is run by two rows.
        const int before = menu->Runs(QLatin1String(press.item));
        const int total = menu->Total();
        Press(press.key, press.modifiers);
        EXPECT_EQ(menu->Runs(QLatin1String(press.item)), before + 1) << press.item;
        EXPECT_EQ(menu->Total(), total + 1) << press.item;
    }
    EXPECT_EQ(edit->text(), QString());
}

TEST_F(Keys, DisabledItemsSpendTheirKeyAndRunNothing)
{
    // No picture, so nothing current, and nothing on the clipboard.
    const KeyPress nothingToActOn[] = {
        {Qt::Key_T, {}, nullptr},      {Qt::Key_Z, {}, nullptr},
        {Qt::Key_A, {}, nullptr},      {Qt::Key_M, {}, nullptr},
        {Qt::Key_C, {}, nullptr},      {Qt::Key_F, {}, nullptr},
        {Qt::Key_Delete, {}, nullptr}, {Qt::Key_E, {}, nullptr},
        {Qt::Key_R, {}, nullptr},      {Qt::Key_A, Qt::ControlModifier, nullptr},
        {Qt::Key_Delete, Qt::ControlModifier, nullptr},
        {Qt::Key_C, Qt::ControlModifier, nullptr},
        {Qt::Key_X, Qt::ControlModifier, nullptr},
        {Qt::Key_V, Qt::ControlModifier, nullptr},
    };
    // The cursor stands between the two digits, so a Delete that got through would remove the 2,
    // and a letter would show up in the middle of the text.
    edit->setText(QStringLiteral("12"));
    edit->setCursorPosition(1);
    for (const KeyPress& press : nothingToActOn)
        Press(press.key, press.modifiers);
    EXPECT_EQ(menu->Total(), 0);
    // Not even the edit box saw them: Delete did not delete, letters did not type.
    EXPECT_EQ(edit->text(), QStringLiteral("12"));

    // Other letters belong to the focused control.
    Press(Qt::Key_Q);
    Press(Qt::Key_T, Qt::ShiftModifier);
    // Q and Shift+T go in at the cursor, between 1 and 2. Case is folded, so the check is about
    // which letters arrived and where. Shift+T being typed also shows that it does not count as
    // the shortcut T.
    EXPECT_EQ(edit->text().toLower(), QStringLiteral("1qt2"));
    EXPECT_EQ(menu->Total(), 0);
}

TEST_F(Keys, OpeningRulesRunBeforeTheShortcut)
{
    // No menu is opened in this test, so the item's enabled state has to be brought up to date by
    // the key press itself; otherwise the second Ctrl+V would still meet the state left by the
    // empty clipboard.
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(menu->Runs(QStringLiteral("loadclip1")), 0);

    QApplication::clipboard()->setImage(QImage(4, 4, QImage::Format_RGB32));
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(menu->Runs(QStringLiteral("loadclip1")), 1);

    // Only a picture counts, not text.
    QApplication::clipboard()->setText(QStringLiteral("words"));
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(menu->Runs(QStringLiteral("loadclip1")), 1);

    // The host commands follow the current picture.
    CurrentPicture();
    Press(Qt::Key_E);
    // With -1 no picture is current, so R finds its item disabled although the picture is still on
    // the page.
    MakeCurrent(-1);
    Press(Qt::Key_R);
    EXPECT_EQ(menu->Runs(QStringLiteral("send1")), 1);
    EXPECT_EQ(menu->Runs(QStringLiteral("rep")), 0);
}

TEST_F(Keys, PageMenuOpeningRuleFollowsTheClipboard)
{
    // The opening handler is called directly, without showing the menu. It reads the clipboard at
    // each call, which is why it is called again after the image is put there.
    form->PopupMenu2Popup();
    EXPECT_FALSE(form->loadclip->isEnabled());
    QApplication::clipboard()->setImage(QImage(4, 4, QImage::Format_RGB32));
    form->PopupMenu2Popup();
    EXPECT_TRUE(form->loadclip->isEnabled());
}

// A key press and the geometry the frame should have after that single press.
struct NudgeCase {
    int key;
    Qt::KeyboardModifiers modifiers;
    QRect expected;
};

TEST_F(Keys, NudgeKeysMoveAndSizeTheCurrentPicture)
{
    const QRect start(30, 30, 150, 100);
    // The height is the new width divided by 1.5 with the fraction cut off: 151 / 1.5 = 100.67
    // gives 100, and 149 / 1.5 = 99.33 gives 99. Shift does not stop an arrow key, while Ctrl
    // does.
    const NudgeCase cases[] = {
        {Qt::Key_Left, {}, QRect(29, 30, 150, 100)},
        {Qt::Key_Up, {}, QRect(30, 29, 150, 100)},
        {Qt::Key_Right, {}, QRect(31, 30, 150, 100)},
        {Qt::Key_Down, {}, QRect(30, 31, 150, 100)},
        {Qt::Key_Left, Qt::ShiftModifier, QRect(29, 30, 150, 100)},
        // Wider and narrower by one, the height following: 151 / 1.5 and 149 / 1.5.
        {Qt::Key_Equal, {}, QRect(30, 30, 151, 100)},
        {Qt::Key_Plus, Qt::ShiftModifier, QRect(30, 30, 151, 100)},
        {Qt::Key_Minus, {}, QRect(30, 30, 149, 99)},
        {Qt::Key_Underscore, Qt::ShiftModifier, QRect(30, 30, 149, 99)},
        // The keypad's plus and minus change nothing.
        {Qt::Key_Minus, Qt::KeypadModifier, start},
        {Qt::Key_Plus, Qt::KeypadModifier, start},
        {Qt::Key_Q, {}, start},
        // With Ctrl held nothing moves.
        {Qt::Key_Left, Qt::ControlModifier, start},
    };
    const ImageSlot& slot = CurrentPicture();
    for (const NudgeCase& c : cases) {
        // Every row starts from the same frame, so the steps do not add up from row to row.
        SetFrameOf(*form, slot, start);
        Press(c.key, c.modifiers);
        EXPECT_EQ(slot.Frame->geometry(), c.expected) << c.key << " " << c.modifiers.toInt();
    }
    EXPECT_EQ(menu->Total(), 0);

    // The status line follows each step.
    SetFrameOf(*form, slot, start);
    Press(Qt::Key_Right);
    // The numbers follow from 40 pixels to the inch: 150 / 40 = 3.750, 100 / 40 = 2.500, and the
    // left edge moved from 30 to 31 gives 31 / 40 = 0.775.
    EXPECT_EQ(form->Label6->text(), QStringLiteral("3.750 x 2.500  (x=0.775  y=0.750) Inches  1 ppi"));
}

TEST_F(Keys, WindowKeysRunOnceThenReachTheFocusedControl)
{
    const ImageSlot& slot = CurrentPicture();
    edit->setText(QStringLiteral("abc"));
    edit->setCursorPosition(3);
    // Unlike a menu shortcut, a window key is not spent: the same press moves the frame from 30 to
    // 29 and the text cursor from 3 to 2.
    Press(Qt::Key_Left);
    EXPECT_EQ(slot.Frame->geometry().left(), 29);
    EXPECT_EQ(edit->cursorPosition(), 2);

    // A control that leaves the key alone passes it up through its parents;
    // the window's handler still runs once.
    auto* bystander = new QWidget(form->Panel1);
    QTest::keyClick(bystander, Qt::Key_Right);
    QTest::keyClick(bystander, Qt::Key_Minus);
    // Right takes the left edge from 29 back to 30, and Minus narrows 150 to 149 with height 99. A
    // handler run again for each parent would have moved the frame further.
    EXPECT_EQ(slot.Frame->geometry(), QRect(30, 30, 149, 99));
}

TEST_F(Keys, CtrlShiftVIsNoMenuShortcut)
{
    // With an image on the clipboard Ctrl+V would run its item, so a count of 0 here comes from
    // the added Shift and not from a disabled item.
    QApplication::clipboard()->setImage(QImage(4, 4, QImage::Format_RGB32));
    EXPECT_FALSE(FindMenuShortcut(form->MainMenu1,
                                  ShortcutOfKey(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier)));
    Press(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(menu->Total(), 0);
}

TEST_F(Keys, EscapeAsksToExit)
{
    Press(Qt::Key_Escape);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, QStringLiteral("Exit Zolleta?"));
    EXPECT_EQ(boxes.Shown()[0].caption, QStringLiteral("Zolleta"));
    EXPECT_EQ(boxes.Shown()[0].icon, platform::MessageIcon::Warning);
    EXPECT_EQ(boxes.Shown()[0].buttons, platform::MessageButtons::OkCancel);
    EXPECT_TRUE(form->isVisible());  // Cancel: nothing else happens
    EXPECT_EQ(menu->Total(), 0);

    // The answer has to be queued before the key, because the question is asked and answered while
    // the key press is being handled. The press above had no answer queued and counted as Cancel.
    boxes.QueueAnswer(platform::MessageAnswer::Ok);
    Press(Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(Keys, KeysOfOtherWindowsAreLeftAlone)
{
    // With a current picture, T and Minus would both act if the dispatch took them, so the
    // untouched count and the width of 150 show that it let them pass.
    CurrentPicture();
    QLineEdit elsewhere;
    elsewhere.show();
    QTest::keyClick(&elsewhere, Qt::Key_T);
    QTest::keyClick(&elsewhere, Qt::Key_Minus);
    EXPECT_EQ(elsewhere.text(), QStringLiteral("t-"));
    EXPECT_EQ(menu->Total(), 0);
    EXPECT_EQ(form->PageState().SlotTable[0].Frame->width(), 150);
}

TEST_F(Keys, MenusShowTheirShortcutsWithoutQtFiringThem)
{
    QAction* print = form->findChild<QAction*>(QStringLiteral("Print1"));
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->shortcut(), QKeySequence(Qt::Key_P));
    EXPECT_EQ(VisibleCaption(print->text()), QStringLiteral("Print"));
    // The key pressed on the window itself, with no control focused.
    QTest::keyClick(form.get(), Qt::Key_P);
    // Exactly 1 matters: the action also carries P as its Qt shortcut, and if Qt fired that beside
    // the window's dispatch the count would be 2.
    EXPECT_EQ(menu->Runs(QStringLiteral("Print1")), 1);
}

// A mnemonic of 0 stands for a caption without a marked letter, compared as a null QChar.
struct CaptionCase {
    const char* caption;
    const char* shown;
    char16_t mnemonic;
};

TEST(MenuCaptions, TheAmpersandMarksTheLetterAndIsNotShown)
{
    // A doubled ampersand is shown as one and marks nothing, so in "Tom && &Jerry" the letter is
    // J, from the single ampersand. One at the very end has no letter to mark and stays visible.
    // The letter comes back in upper case whatever the caption has.
    const CaptionCase cases[] = {
        {"&File  ", "File  ", u'F'},
        {"Pri&nter setup", "Printer setup", u'N'},
        {"Tom && Jerry", "Tom & Jerry", 0},
        {"Tom && &Jerry", "Tom & Jerry", u'J'},
        {"Help", "Help", 0},
        {"Ends in &", "Ends in &", 0},
    };
    for (const CaptionCase& c : cases) {
        const QString caption = QString::fromUtf8(c.caption);
        EXPECT_EQ(VisibleCaption(caption), QString::fromUtf8(c.shown)) << c.caption;
        EXPECT_EQ(MnemonicOf(caption), QChar(c.mnemonic)) << c.caption;
    }
}

// Each menu, and the bar, with a letter for every item a user can pick
// and no letter twice; Alt and a letter is no command's key.
void ExpectDistinctLetters(const QMenuBar* bar, const QString& where, const QList<QAction*>& items)
{
    // The set belongs to one call, so a letter may be used again in another menu, including a
    // submenu of this one.
    QSet<QChar> taken;
    for (const QAction* item : items) {
        if (item->isSeparator() || !item->isVisible())
            continue;
        const QChar letter = MnemonicOf(item->text());
        EXPECT_FALSE(letter.isNull()) << where.toStdString() << ": " << item->text().toStdString();
        EXPECT_FALSE(taken.contains(letter)) << where.toStdString() << ": " << item->text().toStdString();
        taken.insert(letter);
        // A command on Alt and this letter would compete with opening the menu by its letter.
        EXPECT_FALSE(FindMenuShortcut(bar, ShortcutOfKey(letter.unicode(), Qt::AltModifier)));
        // RecentLayouts1 has its own letter checked above, but its entries are not looked at.
        if (item->menu() && item->menu() != nullptr && item->objectName() != QLatin1String("RecentLayouts1"))
            ExpectDistinctLetters(bar, VisibleCaption(item->text()), item->menu()->actions());
    }
}

TEST_F(Keys, EveryMenuItemHasALetterOfItsOwn)
{
    ExpectDistinctLetters(form->MainMenu1, QStringLiteral("menu bar"), form->MainMenu1->actions());
}

TEST_F(Keys, F10OpensTheFirstMenuAndF10OrEscapeClosesIt)
{
    form->activateWindow();
    // Qt reports a focus widget only while one of its windows is active, so the test waits for
    // that before it remembers which control has the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    for (const Qt::Key closing : {Qt::Key_F10, Qt::Key_Escape}) {
        Press(Qt::Key_F10);
        ASSERT_TRUE(form->File1->isVisible()) << closing;
        EXPECT_EQ(QApplication::activePopupWidget(), form->File1);
        // In the open menu a letter picks the menu's own item, never a
        // command's shortcut: M, no letter of the File menu, would zoom.
        QTest::keyClick(form->File1, Qt::Key_M);
        // The closing key goes to the open menu. Afterwards the focus must be back on the control
        // that had it before F10.
        QTest::keyClick(form->File1, closing);
        EXPECT_FALSE(form->File1->isVisible()) << closing;
        EXPECT_EQ(QApplication::focusWidget(), focused) << closing;
    }
    EXPECT_EQ(menu->Total(), 0);
    EXPECT_TRUE(boxes.Shown().empty()) << "Escape closed the menu, it did not ask to exit";

    // The keys are the window's again.
    Press(Qt::Key_P);
    EXPECT_EQ(menu->Runs(QStringLiteral("Print1")), 1);
}

TEST(NudgedFrame, PictureWithoutProportionsKeepsItsHeight)
{
    // A proportion of 0.0 cannot be divided by, so the width goes from 10 to 11 and the height
    // stays 7. The second call shows that a width of 0 is not made negative.
    EXPECT_EQ(NudgedFrame(QRect(0, 0, 10, 7), Qt::Key_Equal, {}, 0.0), QRect(0, 0, 11, 7));
    EXPECT_EQ(NudgedFrame(QRect(0, 0, 0, 0), Qt::Key_Minus, {}, 1.0), QRect(0, 0, 0, 0));
}

}  // namespace
