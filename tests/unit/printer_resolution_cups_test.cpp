// The printer's own resolution read from a real print queue: a private CUPS
// server with a photo printer whose driver offers 300, 600 and 720 dpi, and
// the print dialogs offering that choice as the person switches printers
// (the PDF file has one resolution: no choice).
#include "cups_server.h"
#include "platform/PrintDialogs.h"
#include "platform/Printer.h"
#include "platform/PrintingChoices.h"

#include <QApplication>
#include <QComboBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Shared by all the tests of the suite, which starts it once before the first test and stops it
// after the last.
CupsServer server;
// Keeps the outcome of the start, because the suite's set-up runs once while SetUp has to report
// it for each test. Empty means the server is up.
QString startError;

class PrinterResolution : public ::testing::Test {
public:
    static void SetUpTestSuite() { startError = server.Start(); }
    static void TearDownTestSuite() { server.Stop(); }

protected:
    // A reference to an object the fixture does not own, so what one test chooses would carry over
    // to the next if SetUp did not reset it.
    platform::Printer& printer = platform::CurrentPrinter();

    void SetUp() override
    {
        // Comes before the check for an error, since a skipped server has its reason in startError
        // too and would otherwise count as a failure.
        if (server.skipped)
            GTEST_SKIP() << "skipped: " << startError.toStdString();
        ASSERT_TRUE(startError.isEmpty()) << startError.toStdString();
        photo = server.Value("PHOTO_PRINTER");
        pdf = server.Value("PRINTER");
        ASSERT_FALSE(photo.isEmpty());
        printer.SetChosenResolutions({});
        printer.SetOutputSharpening(platform::Sharpening::Off);
        // Comes last, after earlier choices are cleared, so the photo printer starts at its
        // driver's default of 600 dpi.
        Select(photo);
    }

    // GoogleTest runs this even when SetUp skipped or failed, so it must not rely on a queue
    // having been selected.
    void TearDown() override { printer.SetPrinterIndex(-1); }

    // Looks the queue up by name, as its place in the list depends on which printers there are. A
    // failed assertion leaves only this function: called from SetUp it still keeps the test body
    // from running, but within a body the test goes on.
    void Select(const QString& queue)
    {
        const qsizetype index = printer.Printers().indexOf(queue);
        ASSERT_GE(index, 0) << queue.toStdString();
        printer.SetPrinterIndex(static_cast<int>(index));
    }

    QString photo;
    QString pdf;
};

TEST_F(PrinterResolution, ThePhotoPrinterOffersItsDriversResolutionsAndPapers)
{
    EXPECT_EQ(printer.Resolutions(), (QList<int>{300, 600, 720}));
    EXPECT_EQ(printer.Resolution(), 600);
    EXPECT_EQ(printer.ResolutionKeyword(), QStringLiteral("600dpi"));
    EXPECT_EQ(printer.DpiX(), 600.0);
    EXPECT_EQ(printer.DpiY(), 600.0);
    const QPageLayout layout = printer.Device()->pageLayout();
    // The page is the printable part of the device's layout, not the whole sheet, counted at the
    // resolution in use.
    EXPECT_EQ(printer.PageSizePixels(), layout.paintRectPixels(600).size());

    // The paper is the one chosen, whatever size the device was put on (the
    // print dialog puts it on the driver's default).
    for (const QString keyword : {QStringLiteral("A4"), QStringLiteral("4x6"), QStringLiteral("Letter")}) {
        printer.SetPaper(keyword);
        // A3 is none of the three papers chosen here, so a keyword worked out from the device's
        // size could not pass.
        printer.Device()->setPageSize(QPageSize(QPageSize::A3));
        EXPECT_EQ(printer.MediaKeyword(), keyword);
    }
}

TEST_F(PrinterResolution, AChosenResolutionHoldsForItsPrinterAlone)
{
    printer.SetResolution(720);
    EXPECT_EQ(printer.Resolution(), 720);
    EXPECT_EQ(printer.ResolutionKeyword(), QStringLiteral("720dpi"));
    EXPECT_EQ(printer.DpiX(), 720.0);
    EXPECT_EQ(printer.PageSizePixels(), printer.Device()->pageLayout().paintRectPixels(720).size());
    // Not offered: no choice.
    printer.SetResolution(1200);
    EXPECT_EQ(printer.Resolution(), 720);
    // Choices are kept by queue name. The refused 1200 has neither replaced the 720 nor added an
    // entry.
    EXPECT_EQ(printer.ChosenResolutions(), (QMap<QString, int>{{photo, 720}}));

    Select(pdf);
    EXPECT_NE(printer.Resolution(), 720);
    Select(photo);
    EXPECT_EQ(printer.Resolution(), 720);
}

TEST_F(PrinterResolution, ThePdfFilePrinterPrintsAtThreeHundredWithoutKeywords)
{
    // The PDF file printer is the last entry of the list, after the queues.
    printer.SetPrinterIndex(static_cast<int>(printer.Printers().size()) - 1);
    EXPECT_EQ(printer.Resolutions(), QList<int>{300});
    EXPECT_EQ(printer.Resolution(), 300);
    EXPECT_EQ(printer.DpiX(), 300.0);
    EXPECT_TRUE(printer.ResolutionKeyword().isEmpty());
    EXPECT_TRUE(printer.MediaKeyword().isEmpty());
}

// Works the print dialog once it is up, then presses OK or Cancel.
void WorkTheDialog(const std::function<void(QPrintDialog&)>& work, bool ok)
{
    // The timer is set before the dialog exists and fires only once the dialog's own event loop
    // runs, so this must be called before the dialog is shown. The work is copied into the handler
    // because this function has returned by then.
    QTimer::singleShot(0, [work, ok] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no print dialog";
            return;
        }
        work(*dialog);
        // An assertion that fails inside the work returns from the work alone, so the dialog is
        // still closed and the run does not hang.
        ok ? dialog->accept() : dialog->reject();
    });
}

TEST_F(PrinterResolution, TheDialogsOfferTheResolutionOfThePrinterShownAndApplyItOnOk)
{
    for (auto* show : {&platform::ChoosePrinterSetup, &platform::ChoosePrintOptions}) {
        // Without this the second dialog would open on the 300 dpi that the first one applied, not
        // on the default of 600.
        printer.SetChosenResolutions({});
        Select(photo);
        QStringList shown;
        WorkTheDialog(
            [&](QPrintDialog& dialog) {
                auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
                auto* resolution = dialog.findChild<QComboBox*>(QStringLiteral("resolution"));
                auto* sharpening = dialog.findChild<QComboBox*>(QStringLiteral("sharpening"));
                ASSERT_TRUE(printers && resolution && sharpening);
                // Asks isHidden, not isVisible, because a box that was not itself hidden would
                // still count as not visible while a parent is out of view. A dash stands for no
                // choice offered.
                shown << (resolution->isHidden() ? QStringLiteral("-") : resolution->currentText());
                printers->setCurrentIndex(printers->findText(platform::PdfPrinterEntry()));
                shown << (resolution->isHidden() ? QStringLiteral("-") : resolution->currentText());
                printers->setCurrentIndex(printers->findText(photo));
                shown << (resolution->isHidden() ? QStringLiteral("-") : resolution->currentText());
                // The entries are found by their dots per inch, held as item data, since their
                // text is the driver's own wording.
                resolution->setCurrentIndex(resolution->findData(300));
                sharpening->setCurrentIndex(2);
            },
            true);
        // Blocks until the queued work has closed the dialog, so the list captured by reference is
        // filled and still alive when it is compared.
        EXPECT_TRUE(show(nullptr, printer.Device()));
        // The driver's own names for its resolutions.
        EXPECT_EQ(shown, (QStringList{QStringLiteral("600 DPI"), QStringLiteral("-"), QStringLiteral("600 DPI")}));
        EXPECT_EQ(printer.Resolution(), 300);
        EXPECT_EQ(printer.OutputSharpening(), platform::Sharpening::Standard);
    }
}

TEST_F(PrinterResolution, CancelLeavesTheChoicesAsTheyWere)
{
    WorkTheDialog(
        [](QPrintDialog& dialog) {
            if (auto* resolution = dialog.findChild<QComboBox*>(QStringLiteral("resolution")))
                resolution->setCurrentIndex(resolution->findData(720));
            if (auto* sharpening = dialog.findChild<QComboBox*>(QStringLiteral("sharpening")))
                sharpening->setCurrentIndex(3);
        },
        false);
    EXPECT_FALSE(platform::ChoosePrinterSetup(nullptr, printer.Device()));
    // 600 is the driver's default again, as SetUp cleared the choices: the 720 picked in the box
    // went no further than the dialog.
    EXPECT_EQ(printer.Resolution(), 600);
    EXPECT_EQ(printer.OutputSharpening(), platform::Sharpening::Off);
}

}  // namespace
