// The table of picture slots: which slot a new picture takes, the first
// frame it gets, freeing and clearing, deselecting and the stacking order,
// and files that give no picture.
#include "page/ImageSlots.h"
#include "output/PageOutput.h"
#include "store/PictureStore.h"
#include "platform/MessageBox.h"
#include "tests/unit/slot_test_support.h"

#include "controls/graphp.h"

#include <QBuffer>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <cstring>
#include <QFileInfo>
#include <QImageReader>

using namespace slot_test;

namespace {


std::array<ImageSlot, SlotCount> TableWith(std::initializer_list<int> used)
{
    std::array<ImageSlot, SlotCount> slots{};
    for (int index : used)
        slots[index].InUse = 1;
    return slots;
}

std::array<ImageSlot, SlotCount> AllSlotsBut(std::initializer_list<int> free)
{
    std::array<ImageSlot, SlotCount> slots{};
    for (ImageSlot& slot : slots)
        slot.InUse = 1;
    for (int index : free)
        slots[index].InUse = 0;
    return slots;
}

int CountOf(const std::array<ImageSlot, SlotCount>& slots)
{
    int count = 0;
    for (const ImageSlot& slot : slots)
        count += slot.InUse;
    return count;
}

TEST(ChooseSlot, TakesTheSlotAfterTheHighestUsedThenTheLowestFree)
{
    struct Case {
        const char* name;
        std::array<ImageSlot, SlotCount> slots;
        int expected;
    };
    const Case cases[] = {
        {"empty page", TableWith({}), 0},
        {"0 to 5 used, 2 freed", TableWith({0, 1, 3, 4, 5}), 6},
        {"only 40 used", TableWith({40}), 41},
        {"63 used, 10 and 20 free", AllSlotsBut({10, 20}), 10},
        {"only 63 used", TableWith({63}), 0},
        {"all 64 used", AllSlotsBut({}), -1},
    };
    for (const Case& row : cases)
        EXPECT_EQ(ChooseSlot(row.slots, CountOf(row.slots)), row.expected) << row.name;
}

TEST(FirstFrameSize, LongerSideIs150AndTheOtherInProportionTruncated)
{
    struct Case {
        int width, height;
        QSize expected;
    };
    const Case cases[] = {
        {300, 100, {150, 50}}, {100, 300, {50, 150}}, {200, 200, {150, 150}}, {7, 3, {150, 64}},
        {3, 7, {64, 150}},     {600, 400, {150, 100}},
        // A side that would truncate to nothing keeps one pixel, so that the
        // frame can still be clicked.
        {1, 5000, {1, 150}},   {1, 100000, {1, 150}}, {100000, 1, {150, 1}},
        // No area, no proportions: the square, and no division by zero.
        {0, 100, {150, 150}},  {100, 0, {150, 150}},
    };
    for (const Case& row : cases)
        EXPECT_EQ(FirstFrameSize(row.width, row.height), row.expected) << row.width << " x " << row.height;
}

TEST(ScreenSourceSize, LargePicturesAreReducedToTheLimitInProportion)
{
    EXPECT_EQ(ScreenSourceSize({6000, 4000}), QSize(1280, 853));
    EXPECT_EQ(ScreenSourceSize({4000, 6000}), QSize(853, 1280));
    EXPECT_EQ(ScreenSourceSize({1280, 20}), QSize(1280, 20));
    EXPECT_EQ(ScreenSourceSize({300, 200}), QSize(300, 200));
    EXPECT_EQ(ScreenSourceSize({100000, 2}), QSize(1280, 1));
}

using PlacingPictures = FormTest;

TEST_F(PlacingPictures, FirstPictureGoesToSlot0At30And30InItsProportions)
{
    ASSERT_EQ(Place(600, 400), 0);

    const ImageSlot& slot = form->PageState().SlotTable[0];
    EXPECT_EQ(slot.InUse, 1);
    EXPECT_EQ(form->PageState().ImageCount, 1);
    EXPECT_EQ(form->PageState().CurrentImage, 0);
    EXPECT_EQ(slot.Frame->parentWidget(), form->Panel1);
    EXPECT_EQ(slot.Frame->geometry(), QRect(30, 30, 150, 100));
    EXPECT_EQ(slot.Frame->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(slot.Frame->property("Tag").toInt(), 0);
    EXPECT_EQ(slot.Picture->Tag(), 0);
    EXPECT_DOUBLE_EQ(slot.WidthToHeight, 1.5);
    EXPECT_DOUBLE_EQ(slot.HeightToWidth, 400.0 / 600.0);

    // The picture fills its frame and keeps the full resolution for print.
    EXPECT_EQ(slot.Picture->geometry(), QRect(0, 0, 150, 100));
    EXPECT_EQ(slot.Picture->Bitmap().size(), QSize(600, 400));
    EXPECT_FALSE(slot.Picture->isHidden());
    EXPECT_EQ(slot.Picture->contextMenuPolicy(), Qt::DefaultContextMenu);

    // Reported as picture 1, and marked as the current one: a circle of 48
    // centred on the frame's corner, on top of the picture.
    EXPECT_EQ(form->windowTitle(), QStringLiteral(".Zolleta Image 1: 3.750 x 2.500  (x=0.750  y=0.750) Inches"));
    EXPECT_FALSE(slot.Marker->isHidden());
    EXPECT_EQ(slot.Marker->parentWidget(), slot.Frame);
    EXPECT_EQ(slot.Marker->geometry(), QRect(-24, -24, 48, 48));
    EXPECT_EQ(slot.Frame->children().indexOf(slot.Marker), slot.Frame->children().size() - 1);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(PlacingPictures, ThePictureIsShownStretchedOverItsFrame)
{
    Place(600, 400);
    const ImageSlot& slot = form->PageState().SlotTable[0];
    slot.Marker->hide();

    // Resized out of proportion, the picture still covers the whole frame.
    SetFrameOf(*form, slot, QRect(slot.Frame->pos(), QSize(200, 60)));
    const QImage shown = slot.Frame->grab().toImage();
    ASSERT_EQ(shown.size(), QSize(200, 60));
    const auto colours = orvimg_test::quadrantColours(shown);
    EXPECT_TRUE(orvimg_test::near(colours[0], orvimg_test::kTopLeft, 8)) << colours[0].name().toStdString();
    EXPECT_TRUE(orvimg_test::near(colours[1], orvimg_test::kTopRight, 8)) << colours[1].name().toStdString();
    EXPECT_TRUE(orvimg_test::near(colours[2], orvimg_test::kBottomRight, 8)) << colours[2].name().toStdString();
    EXPECT_TRUE(orvimg_test::near(colours[3], orvimg_test::kBottomLeft, 8)) << colours[3].name().toStdString();

    // While a resize runs only the frame shows; the picture comes back after.
    slot.Picture->SetImageVisible(false);
    EXPECT_FALSE(orvimg_test::near(slot.Frame->grab().toImage().pixelColor(50, 45), orvimg_test::kBottomLeft, 8));
    slot.Picture->SetImageVisible(true);
    EXPECT_TRUE(orvimg_test::near(slot.Frame->grab().toImage().pixelColor(50, 45), orvimg_test::kBottomLeft, 8));
}

// A frame stretched far past any screen (the plus key and zoom can do it)
// is drawn part by part: a screen copy of its whole size would need
// gigabytes, and Qt's scaler crashed on the failed allocation.
TEST_F(PlacingPictures, AFrameFarLargerThanTheScreenIsDrawnWhereItShows)
{
    Place(600, 400);
    const ImageSlot& slot = form->PageState().SlotTable[0];
    slot.Marker->hide();
    SetFrameOf(*form, slot, QRect(slot.Frame->pos(), QSize(4021, 536133)));
    const QImage topLeft = slot.Frame->grab(QRect(0, 0, 200, 200)).toImage();
    EXPECT_TRUE(orvimg_test::near(topLeft.pixelColor(100, 100), orvimg_test::kTopLeft, 8));
    const QImage bottomRight = slot.Frame->grab(QRect(3800, 536000, 200, 100)).toImage();
    EXPECT_TRUE(orvimg_test::near(bottomRight.pixelColor(100, 50), orvimg_test::kBottomRight, 8));
}

TEST_F(PlacingPictures, ALargePictureKeepsItsFullSizeAndShowsAReducedCopy)
{
    Place(3000, 2000);
    const SlotPicture* picture = form->PageState().SlotTable[0].Picture;
    EXPECT_EQ(picture->Bitmap().size(), QSize(3000, 2000));
    EXPECT_EQ(picture->ScreenSource().size(), QSize(1280, 853));
    EXPECT_EQ(form->PageState().SlotTable[0].Frame->size(), QSize(150, 100));
}

TEST_F(PlacingPictures, APictureAboveQtsReadingLimitIsPlacedAllTheSame)
{
    // Qt refuses to read pictures above 128 MB by default, a photo of some
    // 34 megapixels; the limit is lowered here to show the same with a small
    // picture of about 3 MB.
    const int defaultLimit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(1);
    Place(1000, 700);
    const int limitAfter = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(defaultLimit);

    ASSERT_EQ(form->PageState().ImageCount, 1);
    EXPECT_EQ(form->PageState().SlotTable[0].Picture->Bitmap().size(), QSize(1000, 700));
    EXPECT_EQ(limitAfter, 1) << "the limit is raised only for the picture being placed";
}

TEST_F(PlacingPictures, ANewPictureFollowsTheHighestSlotEvenWhenALowerOneIsFree)
{
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(Place(), i);
    form->FreeSlot(2);
    EXPECT_EQ(form->PageState().ImageCount, 5);
    EXPECT_EQ(form->PageState().CurrentImage, -1);
    EXPECT_EQ(Place(), 6);
    EXPECT_EQ(form->PageState().ImageCount, 6);
    EXPECT_EQ(form->PageState().SlotTable[2].InUse, 0);
}

TEST_F(PlacingPictures, AFullTableFillsTheLowestFreeSlotsThenDropsSilently)
{
    for (int i = 0; i < SlotCount; ++i)
        ASSERT_EQ(Place(), i);
    form->FreeSlot(20);
    form->FreeSlot(10);

    EXPECT_EQ(Place(), 10);
    // The newest picture lies on top on screen although slot 63 is higher.
    EXPECT_EQ(FramesBottomUp().last(), form->PageState().SlotTable[10].Frame);
    EXPECT_EQ(Place(), 20);
    EXPECT_EQ(form->PageState().ImageCount, SlotCount);

    // Nothing is free: converted, then dropped without a word.
    Place(30, 60);
    EXPECT_EQ(form->PageState().ImageCount, SlotCount);
    EXPECT_EQ(SlotsInUse(), SlotCount);
    EXPECT_EQ(form->PageState().CurrentImage, 20);
    EXPECT_EQ(FramesBottomUp().size(), SlotCount);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(PlacingPictures, PlacesTheScratchFileIntoThePictureStore)
{
    // Pasted and scanned pictures arrive in the scratch file itself; the
    // placed picture lies in the picture store, not in memory.
    SavePicture(form->FileNames().ScratchFile, 120, 360, "PNG");
    form->LoadImageFile(form->FileNames().ScratchFile);
    WaitForJobs(*form);
    ASSERT_EQ(form->PageState().ImageCount, 1);
    const ImageSlot& slot = form->PageState().SlotTable[0];
    EXPECT_EQ(slot.Frame->size(), QSize(50, 150));
    ASSERT_TRUE(slot.Stored);
    EXPECT_EQ(QFileInfo(slot.Stored->File()).path(), form->PageState().Pictures->Folder());
    // It has no file of its own, so the store keeps it without loss.
    QImageReader stored(slot.Stored->File());
    EXPECT_EQ(stored.format(), QByteArray("png"));
    EXPECT_EQ(stored.size(), QSize(120, 360));
    EXPECT_EQ(slot.Picture->Bitmap().size(), QSize(120, 360));
}

// A picture from a file is kept as that file's own bytes in a file of the
// store's own: a program that rewrites the user's file in place later
// changes nothing that is placed.
TEST_F(PlacingPictures, AFilePictureIsKeptAsTheFilesOwnBytesAndStandsByItsTag)
{
    const QString photo = Path(QStringLiteral("tagged.jpg"));
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("ZOLLETA_TEST_DATA") +
                                QStringLiteral("/corpus/exif-orientation/Landscape_6.jpg"),
                            photo));
    const QByteArray bytes = orvimg_test::readFile(photo);
    form->LoadImageFile(photo);
    WaitForJobs(*form);
    ASSERT_EQ(form->PageState().ImageCount, 1);
    const StoredPictureRef stored = form->PageState().SlotTable[0].Stored;
    EXPECT_EQ(orvimg_test::readFile(stored->File()), bytes);
    EXPECT_EQ(stored->Turns(), 0);
    EXPECT_EQ(stored->Size(), QSize(600, 450)) << "stored 450 x 600, upright by its orientation tag";
    EXPECT_EQ(stored->LoadScreenCopy().size(), QSize(600, 450));
    {
        QFile file(photo);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.write("rewritten");
    }
    EXPECT_EQ(orvimg_test::readFile(stored->File()), bytes);
    EXPECT_EQ(stored->Load().size(), QSize(600, 450));
}

TEST_F(PlacingPictures, FilesThatGiveNoPictureArePlacedNowhere)
{
    ASSERT_EQ(Place(600, 400), 0);
    const QRect firstFrame = form->PageState().SlotTable[0].Frame->geometry();

    QImage photo = orvimg_test::quadrantPicture(300, 200);
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(photo.save(&buffer, "JPEG"));
    }
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(photo.save(&buffer, "PNG"));
    }
    QByteArray corruptPng = png;
    for (int i = 100; i < corruptPng.size(); i += 7)
        corruptPng[i] = char(corruptPng[i] ^ 0x5a);

    struct Case {
        const char* name;
        QByteArray content;
    };
    const Case files[] = {
        {"empty.jpg", {}},
        {"letter.png", "Dear printer,\nthis is no picture.\n"},
        {"truncated.jpg", jpeg.left(jpeg.size() / 2)},
        {"corrupt.png", corruptPng},
        {"header-only.bmp", QByteArray("BM") + QByteArray(52, '\0')},
    };
    const auto wholeStatus = [this] {
        return form->Label6->toolTip().isEmpty() ? form->Label6->text() : form->Label6->toolTip();
    };
    for (const Case& file : files) {
        ASSERT_TRUE(orvimg_test::writeFile(Path(file.name), file.content));
        form->LoadImageFile(Path(file.name));
        WaitForJobs(*form);
        EXPECT_EQ(form->PageState().ImageCount, 1) << file.name;
        EXPECT_EQ(form->PageState().CurrentImage, 0) << file.name;
        // The status line says why, for a few seconds: whole, or shortened
        // to fit with the whole text in its tooltip.
        EXPECT_TRUE(form->Label6->text().endsWith(QStringLiteral(" not placed: not a picture Zolleta can read, or damaged")));
        EXPECT_EQ(wholeStatus(),
                  QString::fromLatin1(file.name) + QStringLiteral(" not placed: not a picture Zolleta can read, or damaged"));
    }
    form->LoadImageFile(Path(QStringLiteral("missing.png")));
    WaitForJobs(*form);
    EXPECT_EQ(wholeStatus(), QStringLiteral("missing.png not placed: no such file"));
    form->LoadImageFile(folder.path());
    WaitForJobs(*form);
    form->LoadImageFile(QString());
    WaitForJobs(*form);

    EXPECT_EQ(form->PageState().ImageCount, 1);
    EXPECT_EQ(SlotsInUse(), 1);
    EXPECT_EQ(FramesBottomUp().size(), 1);
    EXPECT_EQ(form->PageState().SlotTable[0].Frame->geometry(), firstFrame);
    EXPECT_TRUE(boxes.Shown().empty());
    // Nothing of the refused files is left in the picture store: only the
    // placed picture and its screen copy.
    EXPECT_EQ(QDir(form->PageState().Pictures->Folder()).entryList(QDir::Files).size(), 2);
}

// The largest picture the library takes, 20000 x 15000: placed, kept on disk
// as it came rather than in the window, and drawn on the page at its place.
TEST_F(PlacingPictures, APictureOf300MegapixelsIsPlacedAndDrawnAtItsPlace)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "too large for a sanitizer build";
#endif
    const QString huge = Path(QStringLiteral("huge.jpg"));
    const QString parts[] = {Path(QStringLiteral("tl.v")), Path(QStringLiteral("tr.v")), Path(QStringLiteral("bl.v")),
                             Path(QStringLiteral("br.v"))};
    const QColor colours[] = {orvimg_test::kTopLeft, orvimg_test::kTopRight, orvimg_test::kBottomLeft,
                              orvimg_test::kBottomRight};
    ASSERT_TRUE(orvimg_test::runVips({"black", Path(QStringLiteral("black.v")), "10000", "7500", "--bands", "3"}));
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(orvimg_test::runVips({"linear", Path(QStringLiteral("black.v")), parts[i], "1 1 1",
                                          QStringLiteral("%1 %2 %3").arg(colours[i].red()).arg(colours[i].green()).arg(colours[i].blue()),
                                          "--uchar"}));
    ASSERT_TRUE(orvimg_test::runVips({"arrayjoin", QStringList(std::begin(parts), std::end(parts)).join(' '),
                                      huge + QStringLiteral("[Q=90]"), "--across", "2"}));
    for (const QString& part : parts)
        QFile::remove(part);
    QFile::remove(Path(QStringLiteral("black.v")));

    form->LoadImageFile(huge);
    WaitForJobs(*form);
    ASSERT_EQ(form->PageState().ImageCount, 1);
    const ImageSlot& slot = form->PageState().SlotTable[0];
    EXPECT_EQ(slot.Stored->Size(), QSize(20000, 15000));
    EXPECT_EQ(QFileInfo(slot.Stored->File()).size(), QFileInfo(huge).size()) << "the photo's own bytes";
    EXPECT_EQ(slot.Frame->size(), QSize(150, 112));

    SetFrameOf(*form, slot, QRect(40, 30, 200, 150));
    const QSize preview(400, 300);
    QImage page(800, 600, QImage::Format_RGB32);
    PageRequest request{PlacedPictures(form->PageState().SlotTable), preview, page.size(), Qt::black};
    int rowsDone = 0;
    const OutputResult composed =
        ComposePage(request, [&](const QImage& band, QString&) {
            for (int y = 0; y < band.height(); ++y, ++rowsDone)
                std::memcpy(page.scanLine(rowsDone), band.constScanLine(y), size_t(band.bytesPerLine()));
            return true;
        });
    ASSERT_EQ(composed.outcome, OutputOutcome::Written) << composed.error.toStdString();
    // The frame maps to (80, 60) - (480, 360) on the page.
    EXPECT_EQ(page.pixelColor(79, 59), QColor(Qt::black));
    EXPECT_TRUE(orvimg_test::near(page.pixelColor(180, 135), colours[0], 6));
    EXPECT_TRUE(orvimg_test::near(page.pixelColor(380, 135), colours[1], 6));
    EXPECT_TRUE(orvimg_test::near(page.pixelColor(180, 285), colours[2], 6));
    EXPECT_TRUE(orvimg_test::near(page.pixelColor(380, 285), colours[3], 6));
    EXPECT_EQ(page.pixelColor(480, 360), QColor(Qt::black));
}

using FreeingSlots = FormTest;

TEST_F(FreeingSlots, FreeSlotReleasesOnlyThatSlotsWidgets)
{
    Place();
    Place();
    QPointer<QFrame> frame = form->PageState().SlotTable[0].Frame;
    QPointer<SlotPicture> picture = form->PageState().SlotTable[0].Picture;
    QPointer<SlotMarker> marker = form->PageState().SlotTable[0].Marker;

    form->FreeSlot(0);
    EXPECT_EQ(form->PageState().SlotTable[0].InUse, 0);
    EXPECT_EQ(form->PageState().ImageCount, 1);
    EXPECT_EQ(form->PageState().CurrentImage, -1);
    EXPECT_EQ(FramesBottomUp().size(), 1);
    FinishDeletions();
    EXPECT_TRUE(frame.isNull());
    EXPECT_TRUE(picture.isNull());
    EXPECT_TRUE(marker.isNull());
    EXPECT_NE(form->PageState().SlotTable[1].Frame, nullptr);

    // Freeing a free or unknown slot changes nothing.
    for (int index : {0, -1, 64, 5}) {
        form->FreeSlot(index);
        EXPECT_EQ(form->PageState().ImageCount, 1) << index;
    }
}

TEST_F(FreeingSlots, ClearAllAsksFirstAndOnYesEmptiesThePage)
{
    form->SpeedButton6Click();
    EXPECT_TRUE(boxes.Shown().empty()) << "an empty page asks nothing";

    for (int i = 0; i < 3; ++i)
        Place();
    QList<QPointer<QFrame>> frames;
    for (int i = 0; i < 3; ++i)
        frames << form->PageState().SlotTable[i].Frame;

    boxes.QueueAnswer(platform::MessageAnswer::No);
    form->SpeedButton6Click();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    const platform::MessageRequest& asked = boxes.Shown().front();
    EXPECT_EQ(asked.text, QStringLiteral("Clear all Images? Are you sure?"));
    EXPECT_EQ(asked.caption, QStringLiteral("Zolt"));
    EXPECT_EQ(asked.icon, platform::MessageIcon::Warning);
    EXPECT_EQ(asked.buttons, platform::MessageButtons::YesNo);
    EXPECT_EQ(form->PageState().ImageCount, 3);
    EXPECT_EQ(form->PageState().CurrentImage, 2);

    boxes.QueueAnswer(platform::MessageAnswer::Yes);
    form->SpeedButton6Click();
    EXPECT_EQ(form->PageState().ImageCount, 0);
    EXPECT_EQ(form->PageState().CurrentImage, -1);
    EXPECT_EQ(SlotsInUse(), 0);
    FinishDeletions();
    for (const QPointer<QFrame>& frame : frames)
        EXPECT_TRUE(frame.isNull());

    // After clearing, the next picture starts again at slot 0.
    EXPECT_EQ(Place(), 0);
}

using PageCommands = FormTest;

TEST_F(PageCommands, ClickOnThePageDeselects)
{
    Place();
    ASSERT_EQ(form->PageState().CurrentImage, 0);
    if (form->Panel3)
        form->Panel3->show();
    form->Panel1Click();
    EXPECT_EQ(form->PageState().CurrentImage, -1);
    if (form->Panel3)
        EXPECT_TRUE(form->Panel3->isHidden());
    EXPECT_EQ(form->PageState().ImageCount, 1);
}

TEST_F(PageCommands, SendToBackPutsTheCurrentFrameBeneathTheOthersAndAboveTheGrid)
{
    for (int i = 0; i < 3; ++i)
        Place();
    const auto frame = [this](int index) { return form->PageState().SlotTable[index].Frame; };
    ASSERT_EQ(FramesBottomUp(), (QList<QFrame*>{frame(0), frame(1), frame(2)}));

    form->SendtoBack1Click();
    EXPECT_EQ(FramesBottomUp(), (QList<QFrame*>{frame(2), frame(0), frame(1)}));
    EXPECT_EQ(form->PageState().CurrentImage, 2) << "the slot index is kept";
    if (form->GraphPaper1)
        EXPECT_EQ(form->Panel1->children().indexOf(form->GraphPaper1), 0);

    // A new picture comes on top; with none current nothing moves.
    Place();
    form->Panel1Click();
    form->SendtoBack1Click();
    EXPECT_EQ(FramesBottomUp(), (QList<QFrame*>{frame(2), frame(0), frame(1), frame(3)}));
}

}  // namespace
