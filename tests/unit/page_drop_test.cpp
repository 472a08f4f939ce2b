// What the page takes from a drag, where the pictures land, and the page's
// own keys for working without the mouse.
#include "main_window_fixture.h"

#include "app/KeyDispatch.h"
#include "app/PageKeys.h"
#include "page/BatchLayout.h"
#include "page/DropRules.h"
#include "page/PictureOrder.h"

#include <QMenuBar>
#include <QMimeData>
#include <QUrl>

namespace {

// Checks what a drag onto the page is read as, where its pictures land and how the page's keys
// step through them. Each DropRow is turned into a QMimeData, which ReadDrop sorts into a kind, a
// file list or a refusal. The landing test hands DropRequest values straight to DropLandingPlaces,
// without a drag or a window. The slot order is tested on a bare SlotArray first, and then with
// real key presses on the main window's Panel1.
struct DropRow {
    const char* name;
    QStringList urls;
    bool pictureBytes;
    DropRequest::Kind kind;
    const char* refusalMentions;  // a word of the reason, for refusals
};

// Has to stay in DropRow's namespace, where googletest finds it by argument-dependent lookup. The
// suite below gives its rows no names of their own, so this text is what tells a failing row from
// the others.
void PrintTo(const DropRow& row, std::ostream* out) { *out << row.name; }

class Drops : public testing::TestWithParam<DropRow> {};

TEST_P(Drops, AreTakenOrRefusedWithAReason)
{
    const DropRow& row = GetParam();
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& url : row.urls)
        urls << QUrl(url);
    // The "bytes alone" row must offer no URL list at all, not an empty one.
    if (!urls.isEmpty())
        data.setUrls(urls);
    // Four bytes are no complete picture, so the kind has to come from the format offered and not
    // from decoding it.
    if (row.pictureBytes)
        data.setData(QStringLiteral("image/png"), QByteArray("\x89PNG", 4));
    // Text is offered only when the row has nothing else, so "plain text" tests a drag with
    // unusable content and not an empty one.
    if (urls.isEmpty() && !row.pictureBytes)
        data.setText(QStringLiteral("some words"));
    const DropRequest request = ReadDrop(&data, QStringLiteral("zolleta"));
    EXPECT_EQ(request.kind, row.kind);
    if (row.kind == DropRequest::Kind::Refused) {
        EXPECT_TRUE(request.refusal.contains(QLatin1String(row.refusalMentions))) << request.refusal.toStdString();
        EXPECT_TRUE(request.files.isEmpty());
    } else {
        EXPECT_TRUE(request.refusal.isEmpty());
    }
    // PictureData is left out because a web address has no local path to compare with.
    if (row.kind == DropRequest::Kind::Pictures || row.kind == DropRequest::Kind::Layout) {
        QStringList local;
        for (const QUrl& url : urls)
            local << url.toLocalFile();
        EXPECT_EQ(request.files, local) << "in the order dragged";
    }
}

// The capitals in album.ZOLLETA show that a layout's ending is matched whatever its case, and
// notes.txt shows that other endings are not judged here.
const DropRow DropRows[] = {
    {"one file", {"file:///photos/a.jpg"}, false, DropRequest::Kind::Pictures, ""},
    {"three files", {"file:///p/c.jpg", "file:///p/a.png", "file:///p/b.tif"}, false, DropRequest::Kind::Pictures,
     ""},
    {"a text file goes to the worker, which refuses it", {"file:///p/notes.txt"}, false,
     DropRequest::Kind::Pictures, ""},
    {"a layout", {"file:///p/album.ZOLLETA"}, false, DropRequest::Kind::Layout, ""},
    {"a layout among pictures", {"file:///p/album.zolleta", "file:///p/a.jpg"}, false,
     DropRequest::Kind::Refused, "alone"},
    {"a browser's picture: bytes and address", {"https://example.org/cat.jpg"}, true,
     DropRequest::Kind::PictureData, ""},
    {"bytes alone", {}, true, DropRequest::Kind::PictureData, ""},
    {"an address alone is not downloaded", {"https://example.org/cat.jpg"}, false, DropRequest::Kind::Refused,
     "not on this computer"},
    {"an address among files", {"file:///p/a.jpg", "sftp://host/b.jpg"}, false, DropRequest::Kind::Refused,
     "sftp://host/b.jpg"},
    {"plain text", {}, false, DropRequest::Kind::Refused, "Only pictures and layouts"},
};

INSTANTIATE_TEST_SUITE_P(Page, Drops, testing::ValuesIn(DropRows));

TEST(DropLanding, OnePictureAroundThePointSeveralInTheBatchCells)
{
    const QSize page(320, 420);
    DropRequest one{DropRequest::Kind::Pictures, {QStringLiteral("/p/a.jpg")}, {}};
    const std::vector<QRect> single = DropLandingPlaces(one, QPoint(100, 200), page);
    ASSERT_EQ(single.size(), 1u);
    // QRect::center() halves left plus right, and right is left + width - 1, so a frame of even
    // size laid around 100 reports 99.
    EXPECT_EQ(single.front().center(), QPoint(99, 199));
    // The frame is half the given size, 150 x 75, and starts at 100 - 75 = 25 and 200 - 37 = 163,
    // the odd height halved downwards.
    EXPECT_EQ(DroppedFrame(QPoint(100, 200), QSize(300, 150)), QRect(25, 163, 150, 75));

    DropRequest three{DropRequest::Kind::Pictures, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, {}};
    const std::vector<QRect> cells = DropLandingPlaces(three, QPoint(5, 5), page);
    ASSERT_EQ(cells.size(), 3u);
    // Several pictures follow the batch grid, not the drop point (5,5). A place need only lie
    // inside its cell, as it may be smaller.
    const BatchGrid grid = BatchGridFor(3, page);
    for (int index = 0; index < 3; ++index)
        EXPECT_TRUE(BatchCell(grid, page, index).contains(cells[std::size_t(index)])) << index;

    // A layout takes the whole page as its place, wherever it is dropped.
    EXPECT_EQ(DropLandingPlaces(DropRequest{DropRequest::Kind::Layout, {QStringLiteral("l")}, {}}, {}, page),
              std::vector<QRect>{QRect(QPoint(0, 0), page)});
    EXPECT_TRUE(DropLandingPlaces(DropRequest{}, QPoint(1, 1), page).empty());
}

TEST(PictureOrder, TabGoesRoundTheSlotsInUse)
{
    SlotArray slots{};
    EXPECT_EQ(NextPictureInSlotOrder(slots, -1, true), -1) << "an empty page";
    for (int index : {2, 5, 63})
        slots[std::size_t(index)].InUse = 1;
    // With -1, no current picture, a step forward starts at the lowest slot in use and a step back
    // at the highest.
    EXPECT_EQ(NextPictureInSlotOrder(slots, -1, true), 2);
    EXPECT_EQ(NextPictureInSlotOrder(slots, -1, false), 63);
    EXPECT_EQ(NextPictureInSlotOrder(slots, 2, true), 5);
    EXPECT_EQ(NextPictureInSlotOrder(slots, 63, true), 2);
    EXPECT_EQ(NextPictureInSlotOrder(slots, 2, false), 63);
    EXPECT_EQ(NextPictureInSlotOrder(slots, 5, false), 2);
    slots[5].InUse = slots[63].InUse = 0;
    EXPECT_EQ(NextPictureInSlotOrder(slots, 2, true), 2) << "the only picture stays current";
}

class PageKeysOnTheWindow : public MainWindowFixture {};

TEST_F(PageKeysOnTheWindow, AreNoKeysOfTheCommandMap)
{
    Start();
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier still set, so the pair has to
    // name both.
    const std::pair<int, Qt::KeyboardModifiers> keys[] = {{Qt::Key_Tab, {}},
                                                          {Qt::Key_Backtab, Qt::ShiftModifier},
                                                          {Qt::Key_Menu, {}},
                                                          {Qt::Key_F10, Qt::ShiftModifier}};
    for (const auto& [key, modifiers] : keys) {
        EXPECT_TRUE(IsPageKey(key, modifiers)) << key;
        // A key found in both places would have two meanings, one on the page and one in the menu.
        EXPECT_FALSE(FindMenuShortcut(form->MainMenu1, ShortcutOfKey(key, modifiers))) << key;
    }
    EXPECT_FALSE(IsPageKey(Qt::Key_Tab, Qt::ControlModifier)) << "Ctrl+Tab is left to the focus";
    EXPECT_FALSE(IsPageKey(Qt::Key_F10, {})) << "F10 is the menu bar's";
}

TEST_F(PageKeysOnTheWindow, TabMakesTheNextPictureCurrent)
{
    Start();
    PlaceFrame(0, QRect(10, 10, 40, 40));
    PlaceFrame(3, QRect(60, 10, 40, 40));
    // With no current picture the first Tab must land on slot 0; the second then passes over the
    // empty slots 1 and 2.
    MakeCurrent(-1);
    QTest::keyClick(form->Panel1, Qt::Key_Tab);
    EXPECT_EQ(form->PageState().CurrentImage, 0);
    QTest::keyClick(form->Panel1, Qt::Key_Tab);
    EXPECT_EQ(form->PageState().CurrentImage, 3);
    QTest::keyClick(form->Panel1, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(form->PageState().CurrentImage, 0);
}

}  // namespace
