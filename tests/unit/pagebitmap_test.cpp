// The page bitmap: what the file holds, how it is written, and the save and
// send commands around it.
#include "store/BmpWriter.h"
#include "output/PageBitmapFile.h"
#include "output/WholeFileCopy.h"
#include "output_test_support.h"
#include "controls/JobStrip.h"
#include "store/PictureStore.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"
#include "tests/unit/orvimg_test_support.h"
#include "tests/support/PlatformDoubles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QToolButton>
#include <QPainter>
#include <QtEndian>
#include <set>

using outputtest::FileSizeLimit;
using outputtest::FilesIn;
using outputtest::SolidPicture;

namespace {

// Checks the page bitmap in two layers: WritePageBitmap and CopyWholeFile on their own, then the
// window's commands that use them. The first tests keep pictures in a store, render them in bands
// to a file in a temporary folder and read back its bytes or pixels. The command tests follow a
// page from the options dialog through a render job into the exchange file, and from there to the
// chosen file or the host. A rule runs through both layers: a failed or cancelled write leaves the
// old file as it was and no partial file beside it.
const QColor red(220, 20, 20);
const QColor blue(20, 20, 220);
const QColor green(20, 180, 20);
const QColor paper(250, 240, 200);

// A tiny picture of distinct colours, which the page enlarges.
QImage GradientPicture()
{
    // The factors keep the colours within 0 to 255: the last pixel, (3, 2), is (240, 240, 75). Red
    // follows x and green follows y, so a shifted or mirrored result would differ.
    QImage gradient(4, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            gradient.setPixelColor(x, y, QColor(x * 80, y * 120, 255 - x * 60));
    return gradient;
}

// Fine stripes of two colours, which the page reduces.
QImage StripesPicture(QRgb dark, QRgb light)
{
    // Cells of 3 x 5 pixels that alternate both ways: (0, 0) is light, (3, 0) dark and (3, 5)
    // light again. A shift between bands changes the averages in either direction.
    QImage stripes(900, 700, QImage::Format_RGB32);
    for (int y = 0; y < stripes.height(); ++y)
        for (int x = 0; x < stripes.width(); ++x)
            stripes.setPixel(x, y, (x / 3 + y / 5) % 2 ? dark : light);
    return stripes;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so compare against contents that are known not
    // to be empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A picture to place: its frame on a preview of 100 x 100 and its pixels.
struct Placed {
    QRect frame;
    QImage picture;
    PictureView view = {};
};

class PageBitmapFileTest : public ::testing::Test {
protected:
    QString PathOf(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

    // The pictures are kept in a picture store, as the window keeps them,
    // and the page's pieces are made in its folder.
    OutputResult Render(const QString& path, const std::vector<Placed>& pictures, QSize output,
                        const OutputProgress& progress = {}, qint64 bandBytes = DefaultBandBytes)
    {
        PageRequest request;
        for (const Placed& placed : pictures) {
            request.pictures.push_back({placed.frame, store.Keep(placed.picture), placed.view});
            EXPECT_TRUE(request.pictures.back().stored);
        }
        request.previewSize = QSize(100, 100);
        request.outputSize = output;
        request.paper = paper;
        request.workFolder = store.Folder();
        return WritePageBitmap(path, request, progress, bandBytes);
    }

    // What the store's folder holds besides the stored pictures: the
    // pieces of a page must be gone once it is written.
    QStringList LeftInStore() const
    {
        // Hidden entries and folders are listed too, so a leftover piece is found in whatever form
        // it has.
        return QDir(store.Folder()).entryList(QStringList{QStringLiteral("pieces-*")}, QDir::AllEntries | QDir::Hidden);
    }

    // Apart from the store's folder, so a listing shows the output files and whatever a failed
    // write left beside them.
    QTemporaryDir folder;
    // Must stand before the store, which takes its path while it is being constructed.
    QTemporaryDir storeRoot;
    PictureStore store {storeRoot.path()};
};

TEST_F(PageBitmapFileTest, EmptyPageIsAll24BitPaperColour)
{
    const QString path = PathOf("page.bmp");
    // A width of 3 pads every row of 9 bytes to 12.
    ASSERT_EQ(Render(path, {}, QSize(3, 5)).outcome, OutputOutcome::Written);

    const QByteArray bytes = ReadAll(path);
    // A header of 54 bytes and five rows of 12 make 114 bytes. Without the padding of the rows it
    // would be 99.
    ASSERT_EQ(bytes.size(), 54 + 12 * 5);
    EXPECT_EQ(bytes.left(2), QByteArray("BM"));
    // The fixed offsets of a bitmap header, little-endian: file size at 2, width at 18, height at
    // 22 and bits per pixel at 28. A positive height means that the rows are stored from the
    // bottom up.
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 2), quint32(bytes.size()));
    EXPECT_EQ(qFromLittleEndian<qint32>(bytes.constData() + 18), 3);
    EXPECT_EQ(qFromLittleEndian<qint32>(bytes.constData() + 22), 5);
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 28), 24);

    // Read by Qt as an independent check. The paper's three channels differ, so swapped colour
    // bytes would show.
    const QImage page(path);
    ASSERT_EQ(page.size(), QSize(3, 5));
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            ASSERT_EQ(page.pixelColor(x, y), paper) << x << ',' << y;
}

TEST_F(PageBitmapFileTest, PicturesInSlotOrderClippedAtTheEdges)
{
    // Preview 100 x 100 onto 201 x 199: each side scaled by about two.
    const std::vector<Placed> pictures{
        {QRect(10, 10, 50, 50), SolidPicture(8, 8, red)},
        {QRect(40, 40, 50, 50), SolidPicture(8, 8, blue)},   // covers part of red
        {QRect(-10, 80, 30, 40), SolidPicture(8, 8, green)},  // off the bottom left corner
        {QRect(95, -20, 30, 30), SolidPicture(8, 8, red)},   // off the top right corner
    };
    // Positions and sizes are cut to whole pixels separately. Red starts at 10 * 2.01 = 20.1, so
    // 20, and is 50 * 2.01 = 100.5, so 100 wide; it ends at 120. The cut goes toward zero: -20 *
    // 1.99 = -39.8 gives -39.
    const QString path = PathOf("page.bmp");
    ASSERT_EQ(Render(path, pictures, QSize(201, 199)).outcome, OutputOutcome::Written);
    const QImage page(path);
    ASSERT_EQ(page.size(), QSize(201, 199));

    // Red (20, 19) - (120, 118); blue (80, 79) - (180, 178); green from
    // (-20, 159) to (40, 238); the second red from (190, -39) to (250, 20).
    const struct {
        // The points lie in pairs on both sides of an edge, such as red at (119, 78) and paper at
        // (120, 19), so an error of one pixel shows. Blue at (80, 79) also shows that the later
        // picture lies on top.
        QPoint at;
        QColor colour;
    } expected[] = {
        {{20, 19}, red},     {{119, 78}, red},      {{120, 19}, paper}, {{20, 18}, paper},
        {{80, 79}, blue},    {{119, 117}, blue},    {{179, 177}, blue}, {{180, 177}, paper},
        {{0, 198}, green},   {{39, 159}, green},    {{40, 159}, paper}, {{39, 158}, paper},
        {{200, 0}, red},     {{190, 19}, red},      {{189, 0}, paper},  {{200, 20}, paper},
        {{150, 40}, paper},
    };
    for (const auto& point : expected)
        EXPECT_TRUE(orvimg_test::near(page.pixelColor(point.at), point.colour, 2))
            << point.at.x() << ',' << point.at.y() << ' ' << page.pixelColor(point.at).name().toStdString();
    EXPECT_TRUE(LeftInStore().isEmpty());
}

TEST_F(PageBitmapFileTest, BandsJoinWithoutSeams)
{
    // A small picture enlarged across many bands, and a large one reduced:
    // one-row bands must give the very bytes of a single band.
    const std::vector<Placed> pictures{{QRect(5, 7, 60, 70), GradientPicture()},
                                       {QRect(30, 20, 50, 40), StripesPicture(0xff000000u, 0xffffffffu)}};

    // A band of 1 << 30 bytes holds the whole page of 250 x 260 pixels at once, which gives the
    // result to compare with.
    ASSERT_EQ(Render(PathOf("one.bmp"), pictures, QSize(250, 260), {}, 1 << 30).outcome, OutputOutcome::Written);
    // One byte is less than a row needs, so the writer must still take a full row at a time. This
    // makes the largest number of joins.
    ASSERT_EQ(Render(PathOf("rows.bmp"), pictures, QSize(250, 260), {}, 1).outcome, OutputOutcome::Written);
    EXPECT_EQ(ReadAll(PathOf("one.bmp")), ReadAll(PathOf("rows.bmp")));
}

// The part of a picture that runs off the page is not made, and what is
// made is the very part of the whole picture at that size: the same
// picture inside the page shows the same pixels there.
TEST_F(PageBitmapFileTest, APictureOffTheEdgeIsTheWholePicturesPart)
{
    // Much larger than the 180 x 120 pixels it becomes, so each output pixel depends on several
    // source pixels and a wrong starting point would change it.
    const QImage photo = orvimg_test::quadrantPicture(1200, 800);
    // Preview 100 x 100 onto 300 x 300: the frames map to 180 x 120 pixels.
    ASSERT_EQ(Render(PathOf("inside.bmp"), {{QRect(20, 30, 60, 40), photo}}, QSize(300, 300)).outcome,
              OutputOutcome::Written);
    ASSERT_EQ(Render(PathOf("off.bmp"), {{QRect(-25, -15, 60, 40), photo}}, QSize(300, 300)).outcome,
              OutputOutcome::Written);
    // Inside, the picture starts at (60, 90); off the page it starts at (-75, -45). That leaves
    // 180 - 75 = 105 by 120 - 45 = 75 pixels, which must equal the part of the first page from
    // (135, 135) on.
    const QImage inside(PathOf("inside.bmp"));
    const QImage off(PathOf("off.bmp"));
    // Off the top left corner by 75 x 45 pixels.
    EXPECT_EQ(off.copy(0, 0, 105, 75), inside.copy(60 + 75, 90 + 45, 105, 75));
    // The first column past the visible part, and below it the first row, must be paper: the
    // clipped picture is not stretched to its full size.
    EXPECT_EQ(off.pixelColor(105, 0), paper);
    EXPECT_EQ(off.pixelColor(0, 75), paper);
}

// A picture cut to its frame shows only its part there, made from the
// whole picture at once: the right half of a picture red on the left and
// blue on the right is blue from edge to edge of its frame, with paper
// around it, and is the very right half of the whole picture made at twice
// the frame's width.
TEST_F(PageBitmapFileTest, APictureCutToItsFrameShowsOnlyItsPart)
{
    QImage halves(400, 300, QImage::Format_RGB32);
    halves.fill(red);
    QPainter(&halves).fillRect(200, 0, 200, 300, blue);
    // Preview 100 x 100 onto 300 x 300: the frame maps to (60, 90) - (150, 240).
    const PictureView rightHalf{QRectF(0.5, 0, 0.5, 1), false};
    ASSERT_EQ(Render(PathOf("cut.bmp"), {{QRect(20, 30, 30, 50), halves, rightHalf}}, QSize(300, 300)).outcome,
              OutputOutcome::Written);
    const QImage cut(PathOf("cut.bmp"));
    ASSERT_EQ(cut.size(), QSize(300, 300));
    // Scaled as one whole picture, the part's first column takes a trace
    // of the red beside it through the scaling filter, no more.
    EXPECT_EQ(outputtest::BoundsOf(cut, blue, 16), QRect(60, 90, 90, 150));
    EXPECT_TRUE(outputtest::BoundsOf(cut, red, 60).isEmpty()) << "no red on the page";
    EXPECT_EQ(cut.pixelColor(59, 150), paper);
    EXPECT_EQ(cut.pixelColor(150, 150), paper);

    // The whole picture at twice the frame's width, its right half where
    // the frame was.
    ASSERT_EQ(Render(PathOf("whole.bmp"), {{QRect(-10, 30, 60, 50), halves}}, QSize(300, 300)).outcome,
              OutputOutcome::Written);
    const QImage whole(PathOf("whole.bmp"));
    EXPECT_EQ(cut.copy(60, 90, 90, 150), whole.copy(60, 90, 90, 150));
}

TEST_F(PageBitmapFileTest, ScalingIsSmoothBothWays)
{
    // Enlarged, a two-colour picture gains the colours between; reduced,
    // fine stripes average to grey instead of breaking into bars.
    QImage checker(2, 2, QImage::Format_RGB32);
    // White with black on one diagonal. The frame of 50 x 50 enlarges each of the four pixels 25
    // times.
    checker.fill(Qt::white);
    checker.setPixelColor(0, 0, Qt::black);
    checker.setPixelColor(1, 1, Qt::black);
    QImage stripes(400, 40, QImage::Format_RGB32);
    // Stripes one pixel wide, 400 of them onto 100 pixels: each output pixel covers two black and
    // two white ones, on average 127.5. Picking single pixels would give pure black or white.
    for (int x = 0; x < stripes.width(); ++x)
        for (int y = 0; y < stripes.height(); ++y)
            stripes.setPixelColor(x, y, x % 2 ? Qt::white : Qt::black);
    const QString path = PathOf("page.bmp");
    ASSERT_EQ(Render(path, {{QRect(0, 0, 50, 50), checker}, {QRect(0, 60, 100, 10), stripes}}, QSize(100, 100))
                  .outcome,
              OutputOutcome::Written);
    const QImage page(path);

    std::set<int> greysEnlarged;
    // Row 10 crosses from one colour to the other. Plain repetition of pixels would give two
    // greys, so more than ten shows blending.
    for (int x = 0; x < 50; ++x)
        greysEnlarged.insert(qGray(page.pixel(x, 10)));
    EXPECT_GT(greysEnlarged.size(), 10u);
    for (int x = 0; x < 100; ++x)
        EXPECT_NEAR(qGray(page.pixel(x, 65)), 128, 8) << x;
}

TEST_F(PageBitmapFileTest, CancelLeavesTheOldFile)
{
    const QString path = PathOf("page.bmp");
    ASSERT_EQ(Render(path, {}, QSize(40, 40)).outcome, OutputOutcome::Written);
    const QByteArray before = ReadAll(path);

    int calls = 0;
    int lastDone = 0;
    // The last argument limits a band to 40 * 4 * 4 = 640 bytes, so the page of 40 rows takes
    // several bands and progress is called more than once.
    const OutputResult result = Render(path, {{QRect(0, 0, 5, 5), SolidPicture(4, 4, red)}}, QSize(40, 40),
                                       [&](int done, int total) {
                                           // lastDone starts at 0, so the first call must report
                                           // some work done, and each later one more than the
                                           // last.
                                           EXPECT_GT(done, lastDone);
                                           EXPECT_LE(done, total);
                                           lastDone = done;
                                           // True for two calls and false at the third, which asks
                                           // the writer to stop.
                                           return ++calls < 3;
                                       },
                                       40 * 4 * 4);
    EXPECT_EQ(result.outcome, OutputOutcome::Cancelled);
    // After the refusal progress is not called again, so the writer stops at once and does not run
    // on to the end.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(FilesIn(folder.path()), QStringList{QStringLiteral("page.bmp")});
    EXPECT_TRUE(LeftInStore().isEmpty());
}

// A picture whose stored file has gone is named in the failure.
TEST_F(PageBitmapFileTest, AnUnreadablePictureFailsThePageByName)
{
    // Built by hand instead of by Render, because the stored file has to be spoilt between keeping
    // the picture and writing the page.
    PageRequest request;
    request.pictures.push_back({QRect(0, 0, 50, 50), store.Keep(SolidPicture(8, 8, red))});
    request.pictures.push_back({QRect(50, 50, 50, 50), store.Keep(SolidPicture(8, 8, blue))});
    ASSERT_TRUE(request.pictures[1].stored);
    QFile broken(request.pictures[1].stored->File());
    // The reference stays valid and the file still exists, but it no longer holds a bitmap. The
    // failure therefore comes while the page is being made.
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("no picture");
    broken.close();
    request.previewSize = QSize(100, 100);
    request.outputSize = QSize(60, 60);
    request.workFolder = store.Folder();

    const OutputResult result = WritePageBitmap(PathOf("page.bmp"), request);
    EXPECT_EQ(result.outcome, OutputOutcome::Failed);
    // The error gives the name of the second picture's file, so the one at fault can be told from
    // the good first one.
    EXPECT_TRUE(result.error.contains(QFileInfo(request.pictures[1].stored->File()).fileName()))
        << result.error.toStdString();
    EXPECT_TRUE(FilesIn(folder.path()).isEmpty());
    EXPECT_TRUE(LeftInStore().isEmpty());
}

TEST_F(PageBitmapFileTest, SizesPastTheFormatAreRefusedBeforeAnythingIsWritten)
{
    // 4 GB is the most a bitmap file can record; a 12800 x 16960 page fits.
    EXPECT_EQ(Bmp24FileSize(12800, 16960), 54 + 12800LL * 3 * 16960);
    // The two sizes stand on either side of the limit of 4294967295 bytes: 111000 * 38000 =
    // 4218000000 fits, while 114000 * 38000 = 4332000000 does not.
    EXPECT_TRUE(Bmp24FileSize(37000, 38000).has_value());
    EXPECT_FALSE(Bmp24FileSize(38000, 38000).has_value());
    // A page without width has no valid size, so the answer is empty and not a bare header of 54
    // bytes.
    EXPECT_FALSE(Bmp24FileSize(0, 100).has_value());

    const QString path = PathOf("page.bmp");
    // The size is checked before the work starts, so the test needs no 4 GB of disk, and the error
    // names the size asked for.
    const OutputResult result = Render(path, {}, QSize(38000, 38000));
    EXPECT_EQ(result.outcome, OutputOutcome::Failed);
    EXPECT_TRUE(result.error.contains(QStringLiteral("38000 x 38000"))) << result.error.toStdString();
    EXPECT_TRUE(FilesIn(folder.path()).isEmpty());
}

TEST_F(PageBitmapFileTest, FullDiskFailsWholeAndKeepsTheOldFile)
{
    const QString path = PathOf("page.bmp");
    ASSERT_EQ(Render(path, {}, QSize(40, 40)).outcome, OutputOutcome::Written);
    const QByteArray before = ReadAll(path);

    OutputResult result;
    {
        // The new page needs 400 * 3 * 400 + 54 = 480054 bytes, far over the 65536 allowed, so
        // writing breaks off part of the way. The scope lifts the limit before the checks.
        FileSizeLimit limit(64 * 1024);
        result = Render(path, {}, QSize(400, 400));
    }
    EXPECT_EQ(result.outcome, OutputOutcome::Failed);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_EQ(ReadAll(path), before);
    // The unfinished new file must be gone as well, not just kept apart from the old one.
    EXPECT_EQ(FilesIn(folder.path()), QStringList{QStringLiteral("page.bmp")});
}

TEST_F(PageBitmapFileTest, CopyIsWholeOrNothing)
{
    const QString source = PathOf("source.bin");
    const QString destination = PathOf("destination.bin");
    QFile out(source);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // Three times the limit set below, so the copy fails after some of the data has been written.
    out.write(QByteArray(300 * 1024, 'n'));
    out.close();
    QFile old(destination);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    {
        FileSizeLimit limit(100 * 1024);
        // CopyWholeFile returns the error text, and an empty string means success, so isEmpty()
        // being false stands for a failure.
        EXPECT_FALSE(CopyWholeFile(source, destination).isEmpty());
    }
    EXPECT_EQ(ReadAll(destination), QByteArray("old"));
    // The source and the old destination: the broken copy has left no third file.
    EXPECT_EQ(FilesIn(folder.path()).size(), 2);

    // With room again the same call replaces the file that is already there.
    EXPECT_EQ(CopyWholeFile(source, destination), QString());
    EXPECT_EQ(ReadAll(destination), ReadAll(source));
    EXPECT_FALSE(CopyWholeFile(PathOf("missing.bin"), destination).isEmpty());
}

// ---- The save and send commands ----

class PageBitmapCommandTest : public outputtest::FormFixture {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        // A quarter of the base page of 1280 x 1696 each way, so factor 10 scales the frames by
        // four and factor 5 by two.
        SetPreviewSize(320, 424);
        // Covers the top left quarter of the preview. The blue one is placed after it, from (80,
        // 106) past the right and bottom edges, so the top right corner stays paper.
        Place(0, QRect(0, 0, 160, 212), SolidPicture(16, 20, red));
        Place(1, QRect(80, 106, 320, 424), SolidPicture(16, 20, blue));  // runs off the page
    }
};

TEST_F(PageBitmapCommandTest, SaveWritesTheChosenFileAndTheExchangeFile)
{
    platform::ScriptedMessageBoxes boxes;
    platform::ScriptedFileDialogs dialogs;
    const QString chosen = home.filePath(QStringLiteral("saved/page.bmp"));
    // The folder must exist beforehand, since a save into a missing folder fails.
    QDir(home.path()).mkdir(QStringLiteral("saved"));
    dialogs.QueueAnswer(chosen);
    TForm1::DialogMemory folders = form->DialogState();
    // Starts the dialog's memory at another folder than the chosen one, so the test sees it both
    // handed to the dialog and changed by the answer.
    folders.SaveDialogFolder = home.path();
    form->RememberDialogs(folders);
    bool normalStyleDuringDialog = false;
    // Runs when the event loop next turns, which is while the command waits in its dialog. There
    // the form must have given up staying on top, so that it does not cover the dialog.
    QTimer::singleShot(0, form.get(), [&] {
        normalStyleDuringDialog = !form->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    });
    // Set up before the command is called, because the command opens the dialog and waits for an
    // answer.
    AnswerOptionsDialog(5, true, paper);

    form->SavecurrentpageasBitmap1Click();
    WaitForJobs(*form);

    EXPECT_EQ(form->Form2->windowTitle(), QStringLiteral("Save Print page as Bitmap"));
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    const platform::FileDialogRequest& request = dialogs.Shown().front();
    EXPECT_TRUE(request.save);
    EXPECT_EQ(request.filter, QStringLiteral("Windows Bitmap (*.bmp)"));
    EXPECT_EQ(request.defaultSuffix, QStringLiteral("bmp"));
    EXPECT_EQ(request.folder, home.path());
    EXPECT_EQ(form->DialogState().SaveDialogFolder, home.filePath(QStringLiteral("saved")));
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_TRUE(normalStyleDuringDialog);
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    // Factor 5 of the base 1280 x 1696.
    const QImage saved(chosen);
    // Factor 5 stands for five tenths: 1280 * 5 / 10 = 640 and 1696 * 5 / 10 = 848.
    ASSERT_EQ(saved.size(), QSize(640, 848));
    EXPECT_EQ(saved.pixelColor(10, 10), red);
    // The blue frame runs past the edge, so it must reach the very last pixel of the page.
    EXPECT_EQ(saved.pixelColor(639, 847), blue);
    // To the right of red, which ends at 320, and above blue, which starts at 212: this is the
    // paper colour chosen in the dialog.
    EXPECT_EQ(saved.pixelColor(600, 10), paper);
    // The page is rendered once into the exchange file, and the chosen file has the same bytes.
    EXPECT_EQ(ReadAll(form->FileNames().ExchangeFile), ReadAll(chosen));
}

TEST_F(PageBitmapCommandTest, CancelledDialogsLeaveFilesAlone)
{
    platform::ScriptedMessageBoxes boxes;
    platform::ScriptedFileDialogs dialogs;

    // Cancel in the options dialog: nothing is rendered.
    AnswerOptionsDialog(5, false);
    form->SavecurrentpageasBitmap1Click();
    WaitForJobs(*form);
    EXPECT_FALSE(QFile::exists(form->FileNames().ExchangeFile));
    EXPECT_TRUE(dialogs.Shown().empty());

    // Cancel in the save dialog: the page stays in the exchange file only.
    AnswerOptionsDialog(1, true);
    form->SavecurrentpageasBitmap1Click();
    WaitForJobs(*form);
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    // Factor 1 gives 1280 / 10 = 128 and 1696 / 10 = 169.6, which is cut to 169 and not rounded.
    EXPECT_EQ(QImage(form->FileNames().ExchangeFile).size(), QSize(128, 169));
    EXPECT_EQ(FilesIn(home.path()), QStringList{QStringLiteral("orvimg.bmp")});
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// The cut marks chosen with the printing options come on the page bitmap
// too, measured on the paper the page stands for.
class PageBitmapOnAPrinter : public PageBitmapCommandTest {
protected:
    // 8 inches across: the 640 pixels of factor 5 are 80 per inch, which
    // puts the marks 3 pixels from a corner and makes them 9 long.
    platform::FixedPrinter printer {8.0, 10.6, 300, 300};
};

TEST_F(PageBitmapOnAPrinter, CarriesTheCutMarksWhenChosen)
{
    platform::ScriptedMessageBoxes boxes;
    for (const bool cutMarks : {false, true}) {
        printer.SetCutMarks(cutMarks);
        platform::ScriptedFileDialogs dialogs;
        const QString chosen = home.filePath(cutMarks ? QStringLiteral("marked.bmp") : QStringLiteral("plain.bmp"));
        dialogs.QueueAnswer(chosen);
        AnswerOptionsDialog(5, true, paper);
        form->SavecurrentpageasBitmap1Click();
        WaitForJobs(*form);
        const QImage saved(chosen);
        ASSERT_EQ(saved.size(), QSize(640, 848));
        // Red covers (0, 0) - (320, 424): a mark goes on from its top edge
        // to the right, one from its left edge downwards.
        const QColor mark = cutMarks ? QColor(Qt::black) : paper;
        EXPECT_EQ(saved.pixelColor(322, 0), paper);
        EXPECT_EQ(saved.pixelColor(323, 0), mark);
        EXPECT_EQ(saved.pixelColor(331, 0), mark);
        EXPECT_EQ(saved.pixelColor(332, 0), paper);
        EXPECT_EQ(saved.pixelColor(323, 1), paper);
        EXPECT_EQ(saved.pixelColor(0, 431), mark);
        EXPECT_EQ(saved.pixelColor(1, 431), paper);
    }
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(PageBitmapCommandTest, FailedSaveIsReported)
{
    platform::ScriptedMessageBoxes boxes;
    platform::ScriptedFileDialogs dialogs;
    // The folder is not made, so rendering succeeds and the copy to the chosen place is what
    // fails.
    const QString chosen = home.filePath(QStringLiteral("no such folder/page.bmp"));
    dialogs.QueueAnswer(chosen);
    AnswerOptionsDialog(1, true);

    form->SavecurrentpageasBitmap1Click();
    WaitForJobs(*form);

    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown().front().icon, platform::MessageIcon::Error);
    EXPECT_TRUE(boxes.Shown().front().text.contains(chosen)) << boxes.Shown().front().text.toStdString();
    EXPECT_FALSE(QFile::exists(chosen));
    // The form has to return to staying on top after a failure too, not just after a save that
    // worked.
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(PageBitmapCommandTest, FailedRenderIsReportedAndNothingIsSaved)
{
    platform::ScriptedMessageBoxes boxes;
    platform::ScriptedFileDialogs dialogs;
    // The exchange file cannot be made in a missing folder, so this time the rendering itself
    // fails.
    form->UseExchangeFolder(home.filePath(QStringLiteral("no such folder/")));
    AnswerOptionsDialog(5, true);

    form->SavecurrentpageasBitmap1Click();
    WaitForJobs(*form);

    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown().front().icon, platform::MessageIcon::Error);
    // The save dialog comes after the rendering, so a failed page must not lead to a question
    // where to save it.
    EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(PageBitmapCommandTest, SendRendersTheExchangeFile)
{
    platform::ScriptedMessageBoxes boxes;
    // Moved off its default place, so the check of the dialog's offset does not rest on a form at
    // the origin.
    form->move(100, 60);
    QPoint dialogAt, formAt;
    // Both positions are taken while the dialog is open, so they belong to the same moment.
    QTimer::singleShot(0, form.get(), [&] {
        dialogAt = form->Form2->pos();
        formAt = form->pos();
    });
    AnswerOptionsDialog(10, true);

    form->SpeedButton12Click();
    WaitForJobs(*form);

    EXPECT_EQ(form->Form2->windowTitle(), QStringLiteral("Send Print page to Brushwick as image"));
    EXPECT_EQ(dialogAt, formAt + QPoint(20, 50));
    const QImage page(form->FileNames().ExchangeFile);
    ASSERT_EQ(page.size(), QSize(1280, 1696));
    EXPECT_EQ(page.pixelColor(0, 0), red);
    EXPECT_EQ(page.pixelColor(1279, 1695), blue);
    // No paper colour is given to the options dialog here, and the uncovered corner comes out
    // white.
    EXPECT_EQ(page.pixelColor(1279, 0), QColor(Qt::white));
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The page then goes the way of every picture sent to the host.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text,
              QStringLiteral("Loading image into Brushwick.  Your current buffer will be overwritten."));
}

TEST_F(PageBitmapCommandTest, LargePageShowsProgressAndCancelKeepsTheExchangeFile)
{
    platform::ScriptedMessageBoxes boxes;
    // An earlier page lies in the exchange file, so the test can tell that a cancelled one did not
    // replace it.
    QFile old(form->FileNames().ExchangeFile);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old page");
    old.close();
    // The strip in the status line tells how far the page has come; its
    // Cancel ends the rendering.
    form->show();
    bool progressShown = false;
    QTimer cancel;
    // With an interval of 0 this looks at each turn of the event loop. It presses Cancel once the
    // strip names the rendering, so another job's strip would not be cancelled by mistake.
    QObject::connect(&cancel, &QTimer::timeout, form.get(), [&] {
        if (form->JobStrip1->isVisible() &&
            form->JobStrip1->JobLabel->toolTip().startsWith(QStringLiteral("Rendering the page"))) {
            progressShown = true;
            form->JobStrip1->CancelButton->click();
        }
    });
    cancel.start(0);

    bool written = false;
    // The page takes 6000 * 3 * 4000 = 72000000 bytes, large enough for the strip to appear before
    // the work is over. The callback is for a page that was written, so it must not run after a
    // cancel.
    form->RenderPageBitmap(6000, 4000, paper, [&written] { written = true; });
    // Has to finish before the test returns, since the callback and the timer refer to local
    // variables.
    WaitForJobs(*form);
    EXPECT_FALSE(written);

    EXPECT_TRUE(progressShown);
    EXPECT_EQ(ReadAll(form->FileNames().ExchangeFile), QByteArray("old page"));
    EXPECT_EQ(FilesIn(home.path()), QStringList{QStringLiteral("orvimg.bmp")});
    EXPECT_TRUE(boxes.Shown().empty());
}

}  // namespace
