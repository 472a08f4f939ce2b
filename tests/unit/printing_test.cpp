// Printing and printer setup, printing to a PDF file: where the pictures
// land on the page, what the file holds, Cancel, failures of the printing
// system, and setup refitting the page.
#include "output/MapSlotToOutput.h"
#include "output/OutputResolution.h"
#include "output_test_support.h"
#include "platform/MessageBox.h"
#include "platform/PrintDialogs.h"
#include "platform/Printer.h"
#include "tests/support/PlatformDoubles.h"

#include <QApplication>
#include <QDialog>
#include <QPageLayout>
#include <QPrinter>
#include <QTest>

using outputtest::BoundsOf;
using outputtest::FileSizeLimit;
using outputtest::FilesIn;
using outputtest::PdfPage;
using outputtest::PdfPageCount;
using outputtest::SolidPicture;

namespace {

// The resolution set on the printer and used to render the PDF again, so positions in both are in
// the same pixels.
constexpr int Dpi = 100;
// Three colours far from each other and from white paper, so that each picture can be found by its
// colour alone.
const QColor red(230, 0, 0);
const QColor blue(0, 0, 230);
const QColor green(0, 200, 0);

class PrintingTest : public outputtest::FormFixture {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        // The frames given to Place are in pixels of this preview, so 300 by 400 is the whole
        // printable area.
        SetPreviewSize(300, 400);
        pdf = home.filePath(QStringLiteral("printed/page.pdf"));
        // The printed file gets a folder to itself; what FilesIn finds there was left by printing
        // or put there by the test.
        QDir(home.path()).mkdir(QStringLiteral("printed"));
    }

    // What a user picks in the print dialog: a PDF file, A4 with margins.
    platform::ScriptedPrintAnswer PrintToPdf(bool ok = true)
    {
        // The function runs in place of the open dialog, and it runs for Cancel too. It therefore
        // notes whether the window has given up staying on top, which has to happen while the
        // dialog is open, before it sets the printer.
        return {ok, [this](QPrinter* printer) {
                    normalStyleInDialog = !form->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
                    printer->setOutputFormat(QPrinter::PdfFormat);
                    printer->setOutputFileName(pdf);
                    printer->setResolution(Dpi);
                    // Margins of 10 mm at the sides and 15 mm above and below. They differ so that
                    // swapped margins would show in the positions.
                    printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                                       QMarginsF(10, 15, 10, 15), QPageLayout::Millimeter));
                }};
    }

    // A picture of noise, which does not compress below the file size limit
    // of PrintOnAFullDisk.
    void PlaceNoise(quint32 seed)
    {
        // A simple generator fills the picture, the same for the same seed. The shift by 8 drops
        // the weakest low bits and leaves 24 for the three colours, below a full alpha byte. 300 *
        // 300 pixels of 3 bytes are 270000 bytes, far more than the 20480 allowed.
        QImage noise(300, 300, QImage::Format_RGB32);
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, 0xff000000u | (seed = seed * 1664525u + 1013904223u) >> 8);
        Place(0, QRect(30, 40, 200, 200), noise);
        // The picture worker makes the whole picture, which the page reads
        // row by row, before the disk fills: what does not fit is the page.
        ASSERT_FALSE(form->PageState().SlotTable[0].Stored->LoadRows(0, 1).isNull());
    }

    // Prints the page with room for only 20 KB of file.
    void PrintOnAFullDisk()
    {
        // The limit holds as long as this object lives. The wait has to stay inside its scope,
        // because the jobs go on writing after the click has returned.
        FileSizeLimit limit(20 * 1024);
        form->SpeedButton2Click();
        WaitForJobs(*form);
    }

    QString pdf;
    // Written by the function in PrintToPdf and read by the tests after the click. It starts as
    // false, so it also shows that the dialog was reached.
    bool normalStyleInDialog = false;
};

TEST_F(PrintingTest, PicturesStandWhereTheLayoutPutsThem)
{
    platform::ScriptedMessageBoxes boxes;
    platform::ScriptedPrintDialogs dialogs;
    dialogs.QueueAnswer(PrintToPdf());
    // The small pictures are enlarged to their frames; a single colour keeps the edges easy to
    // find at any scale.
    Place(0, QRect(30, 40, 90, 60), SolidPicture(30, 20, red));
    Place(1, QRect(150, 200, 120, 150), SolidPicture(40, 50, blue));
    // The frame ends at 350 across and 450 down, beyond the preview's 300 by 400, so the page must
    // cut it on the right and at the bottom.
    Place(2, QRect(250, 350, 100, 100), SolidPicture(10, 10, green));  // runs off the printable area

    form->SpeedButton2Click();
    WaitForJobs(*form);

    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(dialogs.PrintShown(), 1);
    EXPECT_TRUE(normalStyleInDialog);
    // Staying on top is taken back once the dialog has closed; both halves are checked, as either
    // could fail alone.
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    ASSERT_EQ(PdfPageCount(pdf), 1);
    // The finished page stands alone in the folder: the name it was written under first must not
    // be left behind.
    EXPECT_EQ(FilesIn(home.filePath(QStringLiteral("printed"))), QStringList{QStringLiteral("page.pdf")});

    QPrinter* printer = platform::CurrentPrinter().Device();
    // The device still has the layout that the answer set, so the margins are read from it and not
    // repeated here.
    const QRect printable = printer->pageLayout().paintRectPixels(Dpi);
    const QImage page = PdfPage(pdf, Dpi);
    ASSERT_FALSE(page.isNull());
    // Maps a preview frame to the printable area, moves it by the margins to its place on the
    // sheet and cuts it to the printable area. At 100 dpi the margins are about 39 pixels at the
    // left and 59 at the top.
    const auto expected = [&](const QRect& frame) {
        const OutputRect mapped = outputtest::PrintedFrame(*form, frame, printable.size(), Dpi);
        return mapped.toRect().translated(printable.topLeft()) & printable;
    };
    const struct {
        QColor colour;
        QRect at;
    } pictures[] = {{red, expected(QRect(30, 40, 90, 60))},
                    {blue, expected(QRect(150, 200, 120, 150))},
                    {green, expected(QRect(250, 350, 100, 100))}};
    for (const auto& picture : pictures) {
        // The four edges are compared one by one, with 2 pixels allowed for rounding in the
        // mapping and in the rendering, about half a millimetre.
        const QRect found = BoundsOf(page, picture.colour);
        EXPECT_NEAR(found.left(), picture.at.left(), 2) << picture.colour.name().toStdString();
        EXPECT_NEAR(found.top(), picture.at.top(), 2) << picture.colour.name().toStdString();
        EXPECT_NEAR(found.right(), picture.at.right(), 2) << picture.colour.name().toStdString();
        EXPECT_NEAR(found.bottom(), picture.at.bottom(), 2) << picture.colour.name().toStdString();
    }
}

// Cut marks chosen with the printing options come on the print, outside
// each corner of every picture.
TEST_F(PrintingTest, CutMarksArePrintedWhenChosen)
{
    platform::ScriptedMessageBoxes boxes;
    platform::ScriptedPrintDialogs dialogs;
    Place(0, QRect(30, 40, 90, 60), SolidPicture(30, 20, red));
    // Finer than the 100 dpi used elsewhere, so that the thin marks come out dark enough to be
    // told from paper.
    constexpr int RenderDpi = 300;
    // The lowest grey in the 5 by 5 pixels around a point. A thin line that lies a pixel or two
    // beside the computed place is still found.
    const auto darkestNear = [](const QImage& page, QPointF at) {
        int darkest = 255;
        for (int y = int(at.y()) - 2; y <= int(at.y()) + 2; ++y)
            for (int x = int(at.x()) - 2; x <= int(at.x()) + 2; ++x)
                darkest = std::min(darkest, qGray(page.pixel(x, y)));
        return darkest;
    };
    // The first round, without marks, shows that the places are blank by themselves; only then
    // does darkness in the second prove a mark.
    for (const bool cutMarks : {false, true}) {
        platform::CurrentPrinter().SetCutMarks(cutMarks);
        dialogs.QueueAnswer(PrintToPdf());
        form->SpeedButton2Click();
        WaitForJobs(*form);
        ASSERT_TRUE(boxes.Shown().empty());
        const QRect printable = platform::CurrentPrinter().Device()->pageLayout().paintRectPixels(RenderDpi);
        // The picture's rectangle on the rendered sheet. Within this loop the name hides the
        // colour of the same name.
        const QRect red = outputtest::PrintedFrame(*form, QRect(30, 40, 90, 60), printable.size(), RenderDpi)
                              .toRect()
                              .translated(printable.topLeft());
        const QImage page = PdfPage(pdf, RenderDpi);
        ASSERT_FALSE(page.isNull());
        // 2.5 mm out from each corner, in the middle of its marks.
        const double out = 2.5 * RenderDpi / 25.4;
        // The distance is 2.5 * 300 / 25.4, about 29.5 pixels. Two opposite corners are looked at,
        // each with its level and its upright mark. The comparison with cutMarks demands dark in
        // one round and light in the other.
        for (const QPointF at : {QPointF(red.left() - out, red.top()), QPointF(red.left(), red.top() - out),
                                 QPointF(red.right() + out, red.bottom()), QPointF(red.right(), red.bottom() + out)})
            EXPECT_EQ(darkestNear(page, at) < 100, cutMarks) << at.x() << ',' << at.y() << " marks " << cutMarks;
        // Nothing between the marks.
        EXPECT_GT(darkestNear(page, QPointF(red.left() - out, red.top() - out)), 200);
    }
    // The choice is kept by the current printer, which outlives the test, so it is taken back for
    // the tests that follow.
    platform::CurrentPrinter().SetCutMarks(false);
}

// The file holds the printable area as one lossless image at the output
// resolution, in grey when grey is chosen.
TEST_F(PrintingTest, TheFileHoldsOneLosslessImageAtTheOutputResolution)
{
    for (const bool grey : {false, true}) {
        platform::ScriptedMessageBoxes boxes;
        platform::ScriptedPrintDialogs dialogs;
        platform::ScriptedPrintAnswer answer = PrintToPdf();
        // Wraps the usual answer and adds the colour mode after it. The inner function is copied
        // into the capture before the member is replaced, so it does not call itself.
        answer.choose = [grey, choose = answer.choose](QPrinter* printer) {
            choose(printer);
            printer->setColorMode(grey ? QPrinter::GrayScale : QPrinter::Color);
        };
        dialogs.QueueAnswer(answer);
        Place(0, QRect(30, 40, 90, 60), SolidPicture(30, 20, red));

        form->SpeedButton2Click();
        WaitForJobs(*form);

        ASSERT_TRUE(boxes.Shown().empty()) << boxes.Shown().front().text.toStdString();
        // The image's resolution is worked out from the printer's and not taken to be equal to it,
        // so the expected size uses the same function as the program.
        const int dpi = OutputResolution(platform::CurrentPrinter().Resolution());
        const QRect printable = platform::PagePixels(platform::CurrentPrinter().PagePoints(), dpi, dpi);
        const std::vector<outputtest::PdfImage> images = outputtest::PdfImages(pdf);
        // Only one small picture is placed, yet the one image must have the size of the whole
        // printable area: the page is composed first and written as a whole.
        ASSERT_EQ(images.size(), 1u) << grey;
        EXPECT_EQ(images[0].encoding, QStringLiteral("image")) << grey;
        EXPECT_EQ(images[0].colour, grey ? QStringLiteral("gray") : QStringLiteral("rgb"));
        EXPECT_EQ(QSize(images[0].width, images[0].height), printable.size()) << grey;
        // Size and resolution are checked separately, since an image of the right number of pixels
        // could still be stretched on the page.
        EXPECT_EQ(images[0].xPpi, dpi) << grey;
        EXPECT_EQ(images[0].yPpi, dpi) << grey;
    }
}

// A page without pictures is no error: the job runs, and the file has its one page.
TEST_F(PrintingTest, EmptyPagePrintsOneBlankPage)
{
    platform::ScriptedMessageBoxes boxes;
    platform::ScriptedPrintDialogs dialogs;
    dialogs.QueueAnswer(PrintToPdf());

    form->SpeedButton2Click();
    WaitForJobs(*form);

    EXPECT_TRUE(boxes.Shown().empty());
    ASSERT_EQ(PdfPageCount(pdf), 1);
    // 20 dpi is enough to look for plain paper; an A4 sheet is then only about 165 by 234 pixels.
    const QImage page = PdfPage(pdf, 20);
    ASSERT_FALSE(page.isNull());
    EXPECT_TRUE(BoundsOf(page, Qt::white, 0) == page.rect());
}

TEST_F(PrintingTest, CancelPrintsNothing)
{
    platform::ScriptedMessageBoxes boxes;
    platform::ScriptedPrintDialogs dialogs;
    // The answer sets the file name before it cancels, so a print that went on regardless would
    // leave its file in the folder.
    dialogs.QueueAnswer(PrintToPdf(false));
    Place(0, QRect(30, 40, 90, 60), SolidPicture(30, 20, red));

    form->SpeedButton2Click();
    WaitForJobs(*form);

    EXPECT_EQ(dialogs.PrintShown(), 1);
    EXPECT_TRUE(FilesIn(home.filePath(QStringLiteral("printed"))).isEmpty());
    EXPECT_TRUE(boxes.Shown().empty());
    // Cancel takes the same way through the window's style as OK, so the window has to be on top
    // again afterwards.
    EXPECT_TRUE(normalStyleInDialog);
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(PrintingTest, FullDiskIsReportedAndLeavesNoFile)
{
    platform::ScriptedMessageBoxes boxes;
    platform::ScriptedPrintDialogs dialogs;
    dialogs.QueueAnswer(PrintToPdf());
    PlaceNoise(12345);

    PrintOnAFullDisk();

    // One failure gives one message, however many steps of the job it touches.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown().front().icon, platform::MessageIcon::Error);
    const QString& text = boxes.Shown().front().text;
    // The user has to learn which file is concerned and that it was not written whole.
    EXPECT_TRUE(text.contains(pdf) && text.contains(QStringLiteral("completely"))) << text.toStdString();
    // Neither the finished name nor a partial file may remain.
    EXPECT_TRUE(FilesIn(home.filePath(QStringLiteral("printed"))).isEmpty());
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// Qt's PDF writer keeps the state of a failed write; the next page printed
// to a file in the same run must come out whole all the same.
TEST_F(PrintingTest, AFullDiskDoesNotSpoilTheNextPrintToFile)
{
    platform::ScriptedMessageBoxes boxes;
    platform::ScriptedPrintDialogs dialogs;
    // Both answers are queued beforehand, the first for the print that fails and the second for
    // the one after it.
    dialogs.QueueAnswer(PrintToPdf());
    dialogs.QueueAnswer(PrintToPdf());
    PlaceNoise(54321);
    PrintOnAFullDisk();
    ASSERT_EQ(boxes.Shown().size(), 1u);

    // The same page again, with its noise still in place but the limit lifted, so that nothing but
    // the earlier failure could disturb it.
    form->SpeedButton2Click();
    WaitForJobs(*form);

    // Still the one message from the first print. If a second has come, its text is shown in the
    // failure.
    EXPECT_EQ(boxes.Shown().size(), 1u) << boxes.Shown().back().text.toStdString();
    EXPECT_EQ(PdfPageCount(pdf), 1);
}

TEST_F(PrintingTest, MissingPrinterIsReported)
{
    platform::ScriptedMessageBoxes boxes;
    platform::ScriptedPrintDialogs dialogs;
    dialogs.QueueAnswer({true, [](QPrinter* printer) {
                             // With the file name cleared and the native format set, the job goes
                             // to the printing system, which knows no printer of this name.
                             printer->setOutputFileName(QString());
                             printer->setOutputFormat(QPrinter::NativeFormat);
                             printer->setPrinterName(QStringLiteral("Zolleta-no-such-printer"));
                         }});

    form->SpeedButton2Click();
    WaitForJobs(*form);

    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown().front().icon, platform::MessageIcon::Error);
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(PrintingTest, SetupRefitsAndDeselectsAfterOkAndCancel)
{
    // The page turns with the printer whichever button closes the setup:
    // Cancel leaves the printer as something else set it.
    Place(0, QRect(30, 40, 90, 60), SolidPicture(30, 20, red));
    // The orientation changes in both steps, first to landscape and then back to portrait, so a
    // page that was not refitted would have the wrong shape each time.
    const struct {
        bool ok;
        QPageLayout::Orientation orientation;
    } steps[] = {{false, QPageLayout::Landscape}, {true, QPageLayout::Portrait}};
    for (const auto& step : steps) {
        platform::ScriptedPrintDialogs dialogs;
        bool normalStyle = false;
        // The function takes the locals by reference. It runs within SpeedButton3Click, while they
        // still exist.
        dialogs.QueueAnswer({step.ok, [&](QPrinter* printer) {
                                 normalStyle = !form->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
                                 printer->setPageOrientation(step.orientation);
                             }});
        // Selects the picture, so that there is a selection for the setup to clear; -1 below means
        // none.
        form->MakeCurrent(0);

        form->SpeedButton3Click();

        // The scripted dialogs are made anew for each step, so the count is 1 both times.
        EXPECT_EQ(dialogs.SetupShown(), 1);
        EXPECT_EQ(form->PageState().CurrentImage, -1) << step.ok;
        const QSize page = form->Panel1->size();
        EXPECT_EQ(page.width() > page.height(), step.orientation == QPageLayout::Landscape) << step.ok;
        EXPECT_TRUE(form->windowTitle().startsWith(QLatin1String(WindowTitlePrefix)));
        EXPECT_TRUE(normalStyle);
        EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }
    // The picture keeps its frame in preview pixels.
    EXPECT_EQ(form->PageState().SlotTable[0].Frame->geometry(), QRect(30, 40, 90, 60));
}

// The closed dialog must not keep the activation: the keys would go nowhere
// until the window was clicked.
TEST_F(PrintingTest, SetupGivesTheWindowTheKeyboardBackAfterOkAndCancel)
{
    // The window has to be shown and active first, or there would be no activation to win back.
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    for (const bool ok : {false, true}) {
        platform::ScriptedPrintDialogs dialogs;
        // Stands for the real setup dialog: a window that truly takes the activation and is
        // destroyed when the function returns. Without it the form would never lose the keyboard
        // and the test would prove nothing.
        dialogs.QueueAnswer({ok, [](QPrinter*) {
                                 QDialog dialog;
                                 dialog.show();
                                 dialog.activateWindow();
                                 EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
                             }});
        form->SpeedButton3Click();
        // The window system hands over the activation in its own time, so this waits for it
        // instead of looking once.
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get())) << ok;
        // Checked first, because the next line follows the pointer. The focus has to be on a
        // control inside the form, not just on no other window.
        ASSERT_NE(QApplication::focusWidget(), nullptr) << ok;
        EXPECT_EQ(QApplication::focusWidget()->window(), form.get()) << ok;
    }
}

// A file of the user's may bear the name the page is written under first.
TEST_F(PrintingTest, PrintToFileLeavesAFileNamedLikeThePartialOneAlone)
{
    platform::ScriptedMessageBoxes boxes;
    platform::ScriptedPrintDialogs dialogs;
    dialogs.QueueAnswer(PrintToPdf());
    Place(0, QRect(30, 40, 90, 60), SolidPicture(30, 20, red));
    // Put there before printing, under the name the page would take first.
    QFile users(pdf + QStringLiteral(".part"));
    ASSERT_TRUE(users.open(QIODevice::WriteOnly));
    users.write("the user's own file");
    users.close();

    form->SpeedButton2Click();
    WaitForJobs(*form);

    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(PdfPageCount(pdf), 1);
    // Opened again only after the print is done, to read what the file holds by then.
    ASSERT_TRUE(users.open(QIODevice::ReadOnly));
    EXPECT_EQ(users.readAll(), QByteArray("the user's own file"));
    // The page and the user's file, and no partial file under yet another name.
    EXPECT_EQ(FilesIn(home.filePath(QStringLiteral("printed"))).size(), 2);
}

}  // namespace
