// Copy, cut and paste through the system clipboard, removal of the current
// picture and bringing it to the front.
#include "controls/graphp.h"
#include "page/ImageSlots.h"
#include "page/Clipboard.h"
#include "platform/MessageBox.h"
#include "tests/unit/page_editing_support.h"
#include "tests/support/PlatformDoubles.h"

#include <QBuffer>
#include <QMimeData>
#include <functional>

namespace {

// Checks the clipboard at two levels. The first tests call the free functions directly: reading a
// picture out of mime data, flattening transparency, and working out where a paste lands. The
// later ones click the form's own handlers through the Clipboard fixture and compare page state,
// clipboard content and recorded questions. PasteFrame in the page state links the two, since copy
// and cut store a frame there and each paste moves it on before using it. Pastes run as jobs, so
// their results are read after WaitForJobs.
QByteArray Encoded(const QImage& picture, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(picture.save(&buffer, format)) << format;
    return bytes;
}

const QByteArray SvgPicture = R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="20">
<rect width="30" height="20" fill="#1e3cdc"/></svg>)";

// One row of the Formats table. Only the decoded size is compared, so a lossy format such as JPEG
// can share the same check.
struct ForeignFormat {
    const char* mimeType;
    QByteArray bytes;
    QSize size;
};

// googletest finds this by argument lookup and prints the mime type for a failing row instead of
// the object's raw bytes.
void PrintTo(const ForeignFormat& format, std::ostream* out) { *out << format.mimeType; }

class ClipboardData : public ::testing::TestWithParam<ForeignFormat> {};

// What another program offers arrives as its encoded bytes only.
TEST_P(ClipboardData, PictureOfAnotherProgramIsRead)
{
    QMimeData data;
    // Text is offered beside the picture, so the reader has to look past it to the image type.
    data.setText(QStringLiteral("not a picture"));
    data.setData(QString::fromLatin1(GetParam().mimeType), GetParam().bytes);
    EXPECT_EQ(PictureFromMimeData(&data).size(), GetParam().size);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ClipboardData,
    ::testing::Values(ForeignFormat{"image/png", Encoded(orvimg_test::quadrantPicture(32, 24), "PNG"), QSize(32, 24)},
                      ForeignFormat{"image/jpeg", Encoded(orvimg_test::quadrantPicture(32, 24), "JPEG"), QSize(32, 24)},
                      ForeignFormat{"image/bmp", Encoded(orvimg_test::quadrantPicture(32, 24), "BMP"), QSize(32, 24)},
                      ForeignFormat{"image/svg+xml", SvgPicture, QSize(30, 20)}),
    [](const auto& info) {
        // Skips the six characters of "image/". A test name may hold only letters, digits and
        // underscores, so "image/svg+xml" becomes "svg+xml" and then "svg_xml".
        std::string name = info.param.mimeType + 6;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// Shares only its suite name with the parameterised fixture above: a plain TEST has no parameter,
// so GetParam cannot be used here.
TEST(ClipboardData, NoPictureGivesANullImage)
{
    QMimeData text;
    text.setText(QStringLiteral("hello"));
    EXPECT_TRUE(PictureFromMimeData(&text).isNull());
    QMimeData broken;
    // The type promises a PNG, so this null image has to come from the failed decoding and not
    // from a missing type.
    broken.setData(QStringLiteral("image/png"), QByteArray("not really a png"));
    EXPECT_TRUE(PictureFromMimeData(&broken).isNull());
    EXPECT_TRUE(PictureFromMimeData(nullptr).isNull());
}

TEST(ClipboardData, TransparencyBecomesTheWhiteOfThePage)
{
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    // One opaque pixel among transparent ones tests both halves: it must keep its colour, while
    // the rest must turn white and not the black that remains when the alpha is merely dropped.
    picture.setPixelColor(0, 0, QColor(200, 10, 10));
    const QImage opaque = OpaqueOnWhite(picture);
    EXPECT_FALSE(opaque.hasAlphaChannel());
    EXPECT_EQ(opaque.pixelColor(3, 3), QColor(Qt::white));
    EXPECT_EQ(opaque.pixelColor(0, 0), QColor(200, 10, 10));
}

// NextPasteFrame shifts the frame by 4 both ways and keeps its size: 100,50 becomes 104,54 and
// then 108,58. PastedFrame is also given the size a fresh placement would have, here 150 x 90,
// which must lose to the copied 200 x 120.
TEST(PastePosition, EachPasteGoesFourFurtherAndKeepsTheCopiedSize)
{
    // 200 x 120 holds a picture of 5:3.
    const double copied = 200.0 / 120.0;
    QRect pasteFrame(100, 50, 200, 120);
    pasteFrame = NextPasteFrame(pasteFrame);
    EXPECT_EQ(PastedFrame(pasteFrame, QSize(150, 90), copied), QRect(104, 54, 200, 120));
    pasteFrame = NextPasteFrame(pasteFrame);
    EXPECT_EQ(PastedFrame(pasteFrame, QSize(150, 90), copied), QRect(108, 58, 200, 120));
    // A copied frame of 150 x 150 leaves the placed size alone.
    EXPECT_EQ(PastedFrame(QRect(34, 34, 150, 150), QSize(150, 100), 1.5), QRect(34, 34, 150, 100));
}

TEST(PastePosition, APictureOfOtherProportionsKeepsThemInThePasteFrame)
{
    struct Case {
        const char* what;
        QRect pasteFrame;
        double widthToHeight;
        QRect expected;
    };
    // The frame's width stands and the height follows from it: 300 / 0.5 gives 600. A height
    // already close to that value is kept, so rounding and small adjustments survive: 200 / 1.5 is
    // 133.33, so both 133 and 134 stay, while 136 is too far off and becomes 133.
    const Case cases[] = {
        {"a square into a 3:2 frame", QRect(34, 34, 150, 100), 1.0, QRect(34, 34, 150, 150)},
        {"a tall picture into a wide frame", QRect(10, 20, 300, 100), 0.5, QRect(10, 20, 300, 600)},
        {"the cut picture itself, its height truncated", QRect(10, 20, 200, 133), 1.5, QRect(10, 20, 200, 133)},
        {"a frame narrowed by a key, height truncated", QRect(10, 20, 199, 132), 1.5, QRect(10, 20, 199, 132)},
        {"a frame stretched a pixel by hand", QRect(10, 20, 200, 134), 1.5, QRect(10, 20, 200, 134)},
        {"a frame stretched two pixels", QRect(10, 20, 200, 136), 1.5, QRect(10, 20, 200, 133)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PastedFrame(c.pasteFrame, QSize(150, 150), c.widthToHeight), c.expected) << c.what;
}

// Answers every question with No, noting whether the picture in question
// was hidden while it was asked.
class WatchingMessageBoxes : public platform::ScriptedMessageBoxes {
public:
    // Runs while a question is open, before its answer is returned, so a test can look at the page
    // or change it at that moment. It may stay empty.
    std::function<void()> whileAsking;
    platform::MessageAnswer Ask(const platform::MessageRequest& request) override
    {
        // Calling an empty std::function throws, and most tests here set no hook.
        if (whileAsking)
            whileAsking();
        return ScriptedMessageBoxes::Ask(request);
    }
};

class Clipboard : public editing_test::EditingTest {
protected:
    QImage ClipboardPicture() const { return QGuiApplication::clipboard()->image(); }
    void PutOnClipboard(const QImage& picture) { QGuiApplication::clipboard()->setImage(picture); }

    // Handed to nothing: constructing it is enough for the form's questions to arrive here.
    // Shown() keeps growing through a test, so the counts below are cumulative.
    WatchingMessageBoxes questions;
};

// The page starts with a paste frame of 150 x 150 at 30,30, and it moves before each use, hence
// 34, 38 and 42. That starting size does not shape the picture: 60 x 40 is placed at its own 150 x
// 100.
TEST_F(Clipboard, PastesStraightAfterStartGoFourApart)
{
    PutOnClipboard(orvimg_test::quadrantPicture(60, 40));
    for (const int place : {34, 38, 42}) {
        form->loadclipClick();
        WaitForJobs(*form);
        // Stops here if nothing was placed, as -1 means no current picture and is no slot to ask a
        // frame of.
        ASSERT_NE(form->PageState().CurrentImage, -1);
        EXPECT_EQ(Frame(form->PageState().CurrentImage), QRect(place, place, 150, 100));
    }
    EXPECT_EQ(form->PageState().ImageCount, 3);
}

TEST_F(Clipboard, CopyRecordsTheFrameForTheNextPastes)
{
    const int index = PlaceAt(QRect(100, 50, 200, 120), 100, 60);
    form->Copyimagetoclipboard1Click();
    // Copy stores the frame where it stands. The shift by 4 belongs to the paste, so the first
    // copy appears at 104,54.
    EXPECT_EQ(form->PageState().PasteFrame, QRect(100, 50, 200, 120));
    EXPECT_EQ(ClipboardPicture(), Picture(index)->Bitmap()) << "the full-resolution picture";

    form->loadclipClick();
    WaitForJobs(*form);
    EXPECT_EQ(Frame(form->PageState().CurrentImage), QRect(104, 54, 200, 120));
    form->loadclipClick();
    WaitForJobs(*form);
    EXPECT_EQ(Frame(form->PageState().CurrentImage), QRect(108, 58, 200, 120));
    // The frame shows the picture at 200 x 120, but its pixels must still be the original 100 x
    // 60.
    EXPECT_EQ(Picture(form->PageState().CurrentImage)->Bitmap().size(), QSize(100, 60));
}

TEST_F(Clipboard, CopyWithoutASelectionSaysSoAndLeavesTheClipboard)
{
    form->Copyimagetoclipboard1Click();
    EXPECT_TRUE(questions.Shown().empty()) << "nothing placed: nothing to say";

    PlaceAt(QRect(100, 50, 200, 120));
    // An odd size that nothing on the page has, so finding 7 x 3 afterwards shows that the
    // clipboard was not overwritten.
    PutOnClipboard(orvimg_test::quadrantPicture(7, 3));
    // Clears the selection while a picture stays on the page. That is what separates the error
    // message from the silent empty page above.
    form->MakeCurrent(-1);
    form->Copyimagetoclipboard1Click();
    ASSERT_EQ(questions.Shown().size(), 1u);
    EXPECT_EQ(questions.Shown()[0].text, QStringLiteral("No Image currently selected!"));
    EXPECT_EQ(questions.Shown()[0].caption, QStringLiteral("Zolleta"));
    EXPECT_EQ(questions.Shown()[0].icon, platform::MessageIcon::Error);
    EXPECT_EQ(ClipboardPicture().size(), QSize(7, 3));
    EXPECT_EQ(form->PageState().PasteFrame, QRect(30, 30, 150, 150));

    form->Cutimagetoclipboard1Click();
    EXPECT_EQ(questions.Shown().size(), 1u) << "cut without a selection says nothing";
    EXPECT_EQ(form->PageState().ImageCount, 1);
}

TEST_F(Clipboard, CutThenPasteBringsThePictureBackBesideItsPlace)
{
    const int index = PlaceAt(QRect(100, 50, 200, 120), 100, 60);
    // Taken before the cut, which frees the slot. QImage shares its data by reference count, so
    // this copy outlives the picture in the slot.
    const QImage bitmap = Picture(index)->Bitmap();
    form->Cutimagetoclipboard1Click();
    EXPECT_EQ(form->PageState().ImageCount, 0);
    EXPECT_EQ(form->PageState().CurrentImage, -1);
    EXPECT_FALSE(form->PageState().SlotTable[index].InUse);
    EXPECT_EQ(ClipboardPicture(), bitmap);

    form->loadclipClick();
    WaitForJobs(*form);
    // Cut records the frame just as copy does, so the picture returns 4 further on and not exactly
    // where it was.
    EXPECT_EQ(Frame(form->PageState().CurrentImage), QRect(104, 54, 200, 120));
}

TEST_F(Clipboard, NoPictureOnTheClipboardIsAnErrorNotAPlacement)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("just words"));
    form->loadclipClick();
    WaitForJobs(*form);
    ASSERT_EQ(questions.Shown().size(), 1u);
    EXPECT_EQ(questions.Shown()[0].text, QStringLiteral("Invalid clipboard format"));
    EXPECT_EQ(questions.Shown()[0].icon, platform::MessageIcon::Error);
    EXPECT_EQ(form->PageState().ImageCount, 0);
    // A failed paste must not use up a step: the frame stays at its start, and the next good paste
    // would still land at 34,34.
    EXPECT_EQ(form->PageState().PasteFrame, QRect(30, 30, 150, 150));

    QGuiApplication::clipboard()->clear();
    form->loadclipClick();
    WaitForJobs(*form);
    EXPECT_EQ(questions.Shown().size(), 2u);
    EXPECT_EQ(form->PageState().ImageCount, 0);
}

TEST_F(Clipboard, PicturePutThereByAnotherProgramIsPasted)
{
    // The clipboard takes ownership of the mime data, so it is allocated with new and not deleted
    // here.
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/png"), Encoded(orvimg_test::quadrantPicture(40, 60), "PNG"));
    QGuiApplication::clipboard()->setMimeData(data);
    form->loadclipClick();
    WaitForJobs(*form);
    ASSERT_EQ(form->PageState().ImageCount, 1);
    // The longer side becomes 150, so 40 x 60 is placed as 100 x 150.
    EXPECT_EQ(Frame(form->PageState().CurrentImage), QRect(34, 34, 100, 150));
    EXPECT_EQ(Picture(form->PageState().CurrentImage)->Bitmap().size(), QSize(40, 60));
}

TEST_F(Clipboard, PasteOntoAFullPageChangesNothing)
{
    PutOnClipboard(orvimg_test::quadrantPicture(6, 4));
    // The clicks follow one another without waiting, so this also covers pastes requested before
    // earlier ones have finished.
    for (int placed = 0; placed < SlotCount; ++placed)
        form->loadclipClick();
    WaitForJobs(*form);
    ASSERT_EQ(form->PageState().ImageCount, SlotCount);
    // Kept for comparison: a refused paste must neither move the paste frame nor touch the picture
    // in the last slot.
    const QRect pasteFrame = form->PageState().PasteFrame;
    const QRect last = Frame(form->PageState().CurrentImage);
    form->loadclipClick();
    WaitForJobs(*form);
    EXPECT_EQ(form->PageState().ImageCount, SlotCount);
    EXPECT_EQ(form->PageState().PasteFrame, pasteFrame);
    EXPECT_EQ(Frame(SlotCount - 1), last);
}

TEST_F(Clipboard, RemoveAskedNoKeepsPictureAndClipboard)
{
    // A first picture puts the one in question into the second slot, because the text counts from
    // one: slot 1 is "Image 2".
    PlaceAt(QRect(10, 10, 150, 100));
    const int index = PlaceAt(QRect(100, 50, 200, 120), 100, 60);
    PutOnClipboard(orvimg_test::quadrantPicture(7, 3));
    bool hiddenWhileAsked = false;
    // Samples visibility during the question. The checks after the click then show that the
    // picture came back once No was answered.
    questions.whileAsking = [&] { hiddenWhileAsked = !Picture(index)->ImageVisible(); };

    form->SpeedButton5Click();
    ASSERT_EQ(questions.Shown().size(), 1u);
    EXPECT_EQ(questions.Shown()[0].text, QStringLiteral("Remove Image 2? Are you sure?"));
    EXPECT_EQ(questions.Shown()[0].caption, QStringLiteral("Zolt"));
    EXPECT_EQ(questions.Shown()[0].icon, platform::MessageIcon::Warning);
    EXPECT_EQ(questions.Shown()[0].buttons, platform::MessageButtons::YesNo);
    EXPECT_TRUE(hiddenWhileAsked);
    EXPECT_TRUE(Picture(index)->ImageVisible());
    EXPECT_EQ(form->PageState().ImageCount, 2);
    EXPECT_EQ(ClipboardPicture().size(), QSize(7, 3));
    EXPECT_EQ(form->PageState().PasteFrame, QRect(30, 30, 150, 150));
}

// The user sees which picture the question means by its empty frame, which
// keeps its own face on the page meanwhile.
TEST_F(Clipboard, RemoveQuestionShowsTheEmptyFrame)
{
    // Hidden so that it cannot paint the pixel sampled below.
    form->GraphPaper1->setVisible(false);
    const int index = PlaceAt(QRect(100, 50, 200, 120), 100, 60);
    QColor shownWhileAsked;
    questions.whileAsking = [&] {
        // The middle of the frame: 100 + 200 / 2 is 200 and 50 + 120 / 2 is 110.
        shownWhileAsked = form->Panel1->grab().toImage().pixelColor(QPoint(200, 110));
    };
    questions.QueueAnswer(platform::MessageAnswer::No);
    form->SpeedButton5Click();
    EXPECT_EQ(shownWhileAsked, form->PageState().SlotTable[index].Frame->palette().color(QPalette::Button));
    // Without this, a palette whose button colour is white would let the check above pass on bare
    // page.
    EXPECT_NE(shownWhileAsked, QColor(Qt::white));
}

// Removal after Yes has the effects of a cut: the slot is freed, the picture goes to the
// clipboard, and its frame becomes the paste frame.
TEST_F(Clipboard, RemoveAskedYesLeavesThePictureOnTheClipboard)
{
    const int index = PlaceAt(QRect(100, 50, 200, 120), 100, 60);
    questions.QueueAnswer(platform::MessageAnswer::Yes);
    form->SpeedButton5Click();
    EXPECT_EQ(form->PageState().ImageCount, 0);
    EXPECT_FALSE(form->PageState().SlotTable[index].InUse);
    EXPECT_EQ(form->PageState().CurrentImage, -1);
    EXPECT_EQ(ClipboardPicture().size(), QSize(100, 60));
    EXPECT_EQ(form->PageState().PasteFrame, QRect(100, 50, 200, 120));
}

// Work that runs while the question is open (the host exchange's timers)
// may place a picture, which becomes current; the answer still removes the
// picture it was asked for.
TEST_F(Clipboard, RemoveAppliesToThePictureAskedFor)
{
    const int asked = PlaceAt(QRect(100, 50, 200, 120), 100, 60);
    int arrived = -1;
    // Placing a picture changes the current one in the middle of the question, so a removal that
    // looked up the current picture only after the answer would take the wrong one.
    questions.whileAsking = [&] { arrived = Place(30, 30); };
    questions.QueueAnswer(platform::MessageAnswer::Yes);
    form->SpeedButton5Click();
    EXPECT_FALSE(form->PageState().SlotTable[asked].InUse);
    ASSERT_NE(arrived, -1);
    EXPECT_TRUE(form->PageState().SlotTable[arrived].InUse);
    EXPECT_EQ(form->PageState().ImageCount, 1);
}

TEST_F(Clipboard, BringToFrontTakesTheNextSlotAtTheOldPlaceOnTop)
{
    // Fills slots 0 to 5, so the picture must reappear in slot 6 although the cut frees slot 2.
    for (int slot = 0; slot < 6; ++slot)
        PlaceAt(QRect(10 * slot, 10 * slot, 150, 100), 60, 40);
    // 60 x 40 at a width of 200 gives 133.33, cut to 133. The frame must return exactly so,
    // without the usual shift by 4.
    SetFrameOf(*form, form->PageState().SlotTable[2], QRect(100, 60, 200, 133));
    const QImage bitmap = Picture(2)->Bitmap();
    form->MakeCurrent(2);

    form->BringtoFront1Click();
    WaitForJobs(*form);
    editing_test::FinishDeletions();
    EXPECT_FALSE(form->PageState().SlotTable[2].InUse);
    ASSERT_TRUE(form->PageState().SlotTable[6].InUse);
    EXPECT_EQ(form->PageState().CurrentImage, 6);
    EXPECT_EQ(Frame(6), QRect(100, 60, 200, 133));
    EXPECT_EQ(Picture(6)->Bitmap().size(), bitmap.size());
    EXPECT_EQ(ClipboardPicture(), bitmap);
    // Qt keeps a raised widget last among its parent's children, so the last match is the topmost.
    // The Tag property picks out the slot frames, since other widgets can be QFrames too.
    QFrame* topmost = nullptr;
    for (QObject* child : form->Panel1->children())
        if (auto* frame = qobject_cast<QFrame*>(child); frame && frame->property("Tag").isValid())
            topmost = frame;
    EXPECT_EQ(topmost, form->PageState().SlotTable[6].Frame);
}

// The scratch file the paste goes through cannot be written: the cut has
// already freed the slot, and the picture goes back there.
TEST_F(Clipboard, BringToFrontThatCannotPastePutsThePictureBack)
{
    PlaceAt(QRect(10, 10, 150, 100), 60, 40);
    const int index = PlaceAt(QRect(100, 60, 200, 120), 100, 60);
    const QImage bitmap = Picture(index)->Bitmap();
    // The folder does not exist, so the scratch file cannot be created and the paste half of the
    // operation fails.
    form->UseScratchFile(Path(QStringLiteral("no-such-folder/zolt.bmp")));

    form->BringtoFront1Click();
    WaitForJobs(*form);
    editing_test::FinishDeletions();
    EXPECT_EQ(form->PageState().ImageCount, 2);
    ASSERT_TRUE(form->PageState().SlotTable[index].InUse);
    EXPECT_EQ(form->PageState().CurrentImage, index);
    EXPECT_EQ(Frame(index), QRect(100, 60, 200, 120));
    EXPECT_EQ(Picture(index)->Bitmap(), bitmap);
    // Exact comparison of doubles holds because the same division gives the same value.
    EXPECT_EQ(form->PageState().SlotTable[index].WidthToHeight, 100.0 / 60.0);
    EXPECT_FALSE(Picture(index)->isHidden());
    // Sixteen characters reach just past the picture's number; the rest of the title is not
    // checked.
    EXPECT_EQ(form->windowTitle().left(16), QStringLiteral(".Zolleta Image 2"));
}

}  // namespace
