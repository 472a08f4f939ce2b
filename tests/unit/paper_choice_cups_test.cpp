// One paper choice per printer through the real print and printer setup
// dialogs on a private CUPS server.
#include "cups_server.h"
#include "job_waiting.h"
#include "output/PrintSettings.h"
#include "output_test_support.h"
#include "platform/PrintDialogs.h"
#include "platform/Printer.h"
#include "platform/PrinterDriver.h"
#include "tests/support/PlatformDoubles.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace {

CupsServer server;
QString startError;

// Answers the next print or printer setup dialog once it shows.
void WhenDialogShows(std::function<void(QPrintDialog&)> answer)
{
    QTimer::singleShot(0, [answer] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no print dialog";
            return;
        }
        answer(*dialog);
    });
}

void ChoosePaper(QPrintDialog& dialog, const QString& keyword)
{
    auto* paper = dialog.findChild<QComboBox*>(QStringLiteral("paper"));
    ASSERT_TRUE(paper);
    const int index = paper->findData(keyword);
    ASSERT_GE(index, 0) << keyword.toStdString();
    paper->setCurrentIndex(index);
}

class PaperChoice : public outputtest::FormFixture {
public:
    static void SetUpTestSuite() { startError = server.Start(); }
    static void TearDownTestSuite() { server.Stop(); }

protected:
    void SetUp() override
    {
        if (server.skipped)
            GTEST_SKIP() << "skipped: " << startError.toStdString();
        ASSERT_TRUE(startError.isEmpty()) << startError.toStdString();
        printer.SetChoices({});
        FormFixture::SetUp();
    }

    void TearDown() override
    {
        FormFixture::TearDown();
        printer.SetPrinterIndex(-1);
    }

    void Select(const QString& queue)
    {
        const qsizetype index = printer.Printers().indexOf(queue);
        ASSERT_GE(index, 0) << queue.toStdString();
        printer.SetPrinterIndex(static_cast<int>(index));
    }

    platform::Printer& printer = platform::CurrentPrinter();
};

// A paper chosen on the Quality page of Printer setup alone is the paper
// the next print asks for and is made on.
TEST_F(PaperChoice, APaperChosenInSetupIsThePrintedPaper)
{
    const struct {
        const char* printer;
        const char* keyword;
    } cases[] = {{"BORDERLESS_PRINTER", "4x6"}, {"BORDERLESS_PRINTER", "4x6.Borderless"}, {"PHOTO_PRINTER", "4x6"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.printer) + " " + c.keyword);
        Select(server.Value(c.printer));
        const QString keyword = QLatin1String(c.keyword);
        WhenDialogShows([keyword](QPrintDialog& dialog) {
            ChoosePaper(dialog, keyword);
            dialog.accept();
        });
        ASSERT_TRUE(platform::ChoosePrinterSetup(nullptr, printer.Device()));
        EXPECT_EQ(printer.MediaKeyword(), keyword);
        WhenDialogShows([](QPrintDialog& dialog) { dialog.accept(); });
        ASSERT_TRUE(platform::ChoosePrintOptions(nullptr, printer.Device()));
        const PrintSettings settings = PrintSettingsOf(*printer.Device(), printer);
        EXPECT_EQ(settings.mediaKeyword, keyword);
        EXPECT_EQ(settings.paperPoints, QSizeF(288, 432));
        EXPECT_EQ(printer.MediaKeyword(), keyword);
    }
}

// A borderless A4 page is the sheet as A4 is defined (210 x 297 mm, which
// the driver rounds to 595 x 842 pt), to the pixel at the output's
// resolution.
TEST_F(PaperChoice, ABorderlessA4PageAt720DpiIsTheWholeSheetToThePixel)
{
    const QString gutenprint = server.Value("GUTENPRINT_PRINTER");
    if (gutenprint.isEmpty())
        GTEST_SKIP() << "skipped: Gutenprint is not installed";
    Select(gutenprint);
    printer.SetPaper(QStringLiteral("A4"));
    printer.SetBorderlessOption(true);
    for (const platform::DriverResolution& resolution : printer.ResolutionChoicesOf(gutenprint))
        if (resolution.keyword == QLatin1String("720dpi"))
            printer.SetResolutionChoice(resolution);
    ASSERT_EQ(printer.ResolutionKeyword(), QStringLiteral("720dpi"));
    EXPECT_EQ(printer.PageSizePixels(), QSize(5953, 8419));
    const PrintSettings settings = PrintSettingsOf(*printer.Device(), printer);
    EXPECT_EQ(settings.dpi, 720);
    EXPECT_EQ(settings.printable, QRect(0, 0, 5953, 8419));
    EXPECT_NEAR(settings.paperPoints.width(), 595.276, 0.001);
    EXPECT_NEAR(settings.paperPoints.height(), 841.890, 0.001);
}

// A landscape page is the printable area turned, and the print dialog
// leaves the orientation as it is.
TEST_F(PaperChoice, ALandscapePageIsThePrintableAreaTurned)
{
    Select(server.Value("BORDERLESS_PRINTER"));
    printer.SetPaper(QStringLiteral("4x6"));
    printer.SetOrientation(platform::PageOrientation::Landscape);
    WhenDialogShows([](QPrintDialog& dialog) { dialog.accept(); });
    ASSERT_TRUE(platform::ChoosePrintOptions(nullptr, printer.Device()));
    EXPECT_EQ(printer.Orientation(), platform::PageOrientation::Landscape);
    // The driver's margins of 9 pt on every side, at 300 dpi.
    EXPECT_EQ(printer.PageSizePixels(), QSize(1725, 1125));
    const PrintSettings settings = PrintSettingsOf(*printer.Device(), printer);
    EXPECT_EQ(settings.paperPoints, QSizeF(432, 288));
    EXPECT_EQ(settings.printable, QRect(38, 38, 1725, 1125));
    printer.SetOrientation(platform::PageOrientation::Portrait);
}

// The paper list of the dialog's own Properties window: it shows the
// paper chosen for the printer, and a paper the user picks there is the
// choice the Quality page and the next Printer setup show.
TEST_F(PaperChoice, APaperPickedInTheDialogsOwnListIsTheChoice)
{
    Select(server.Value("PHOTO_PRINTER"));
    printer.SetPaper(QStringLiteral("A4"));
    QString shownInProperties;
    WhenDialogShows([&shownInProperties](QPrintDialog& dialog) {
        auto* properties = dialog.findChild<QPushButton*>(QStringLiteral("properties"));
        ASSERT_TRUE(properties);
        // The Properties window is modal too: it is answered once it shows.
        QTimer::singleShot(0, [&shownInProperties, &dialog] {
            QWidget* window = QApplication::activeModalWidget();
            auto* list = window ? window->findChild<QComboBox*>(QStringLiteral("pageSizeCombo")) : nullptr;
            if (!list) {
                ADD_FAILURE() << "no paper list in the Properties window";
                if (auto* modal = qobject_cast<QDialog*>(window); modal && modal != &dialog)
                    modal->reject();
                dialog.reject();
                return;
            }
            shownInProperties = list->currentText();
            // As a person picks it.
            const int index = list->findText(QStringLiteral("4 x 6 in"));
            list->setCurrentIndex(index);
            Q_EMIT list->activated(index);
            qobject_cast<QDialog*>(window)->accept();
            auto* paper = dialog.findChild<QComboBox*>(QStringLiteral("paper"));
            EXPECT_EQ(paper ? paper->currentData().toString() : QString(), QStringLiteral("4x6"));
            dialog.accept();
        });
        properties->click();
    });
    ASSERT_TRUE(platform::ChoosePrintOptions(nullptr, printer.Device()));
    EXPECT_EQ(shownInProperties, QStringLiteral("A4"));
    EXPECT_EQ(printer.MediaKeyword(), QStringLiteral("4x6"));
    EXPECT_EQ(PrintSettingsOf(*printer.Device(), printer).paperPoints, QSizeF(288, 432));

    QString shownInSetup;
    WhenDialogShows([&shownInSetup](QPrintDialog& dialog) {
        auto* paper = dialog.findChild<QComboBox*>(QStringLiteral("paper"));
        shownInSetup = paper ? paper->currentData().toString() : QString();
        dialog.accept();
    });
    ASSERT_TRUE(platform::ChoosePrinterSetup(nullptr, printer.Device()));
    EXPECT_EQ(shownInSetup, QStringLiteral("4x6"));
    EXPECT_EQ(printer.MediaKeyword(), QStringLiteral("4x6"));

    // A pick taken back with the Properties window's Cancel is no choice.
    WhenDialogShows([](QPrintDialog& dialog) {
        QTimer::singleShot(0, [&dialog] {
            auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            auto* list = window ? window->findChild<QComboBox*>(QStringLiteral("pageSizeCombo")) : nullptr;
            if (list && window != &dialog) {
                const int index = list->findText(QStringLiteral("A4"));
                list->setCurrentIndex(index);
                Q_EMIT list->activated(index);
                window->reject();
            } else {
                ADD_FAILURE() << "no paper list in the Properties window";
            }
            dialog.accept();
        });
        dialog.findChild<QPushButton*>(QStringLiteral("properties"))->click();
    });
    ASSERT_TRUE(platform::ChoosePrintOptions(nullptr, printer.Device()));
    EXPECT_EQ(printer.MediaKeyword(), QStringLiteral("4x6"));
}

// Gutenprint offers eleven resolutions under keywords whose figures it does
// not print at ("361x360dpi" is its Automatic, 720 x 360): all are offered,
// by the driver's names, and each prints at what it sets.
TEST_F(PaperChoice, EveryResolutionOfTheDriverIsOfferedByItsName)
{
    const QString gutenprint = server.Value("GUTENPRINT_PRINTER");
    if (gutenprint.isEmpty())
        GTEST_SKIP() << "skipped: Gutenprint is not installed";
    Select(gutenprint);
    const QList<platform::DriverResolution> offered = printer.ResolutionChoicesOf(gutenprint);
    QStringList names;
    for (const platform::DriverResolution& resolution : offered)
        names << platform::ResolutionText(resolution);
    EXPECT_EQ(offered.size(), 11) << names.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("Automatic")));
    EXPECT_TRUE(names.contains(QStringLiteral("720 x 360 DPI")));
    const platform::DriverResolution automatic = printer.ChosenResolutionChoiceOf(gutenprint);
    EXPECT_EQ(automatic.text, QStringLiteral("Automatic"));
    EXPECT_EQ(automatic.dpi, QSize(720, 360));
    EXPECT_EQ(printer.DpiX(), 720.0);
    EXPECT_EQ(printer.DpiY(), 360.0);

    QStringList shown;
    WhenDialogShows([&shown](QPrintDialog& dialog) {
        auto* resolution = dialog.findChild<QComboBox*>(QStringLiteral("resolution"));
        ASSERT_TRUE(resolution);
        for (int index = 0; index < resolution->count(); ++index)
            shown << resolution->itemText(index);
        resolution->setCurrentIndex(int(shown.indexOf(QStringLiteral("1440 x 1440 DPI"))));
        dialog.accept();
    });
    ASSERT_TRUE(platform::ChoosePrinterSetup(nullptr, printer.Device()));
    EXPECT_EQ(shown, names);
    EXPECT_EQ(printer.ResolutionKeyword(), QStringLiteral("1441x720dpi"));
    EXPECT_EQ(printer.DpiY(), 1440.0);
    EXPECT_EQ(printer.Choices().value(gutenprint).resolution, QStringLiteral("1441x720dpi"));
}

// A print, of the calibration page or of the pictures, changes neither the
// page nor what the status line says of the current picture.
TEST_F(PaperChoice, PrintingLeavesThePageAndTheEffectivePpiAsTheyWere)
{
    Select(server.Value("PHOTO_PRINTER"));
    printer.SetPaper(QStringLiteral("4x6"));
    form->FitPageToPrinter();
    Place(0, QRect(20, 20, 80, 60), outputtest::SolidPicture(800, 600, Qt::red));
    form->MakeCurrent(0);
    const QString status = form->Label6->text();
    const QSize page = form->Panel1->size();
    ASSERT_TRUE(status.endsWith(QStringLiteral(" ppi"))) << status.toStdString();

    platform::ScriptedMessageBoxes boxes;
    platform::ScriptedPrintDialogs dialogs;
    // As Qt's print dialog does, whatever the user chose: the device on the
    // driver's default paper.
    dialogs.QueueAnswer({true, [](QPrinter* device) { device->setPageSize(QPageSize(QPageSize::Letter)); }});
    form->PrintCalibrationPage1Click();
    WaitForJobs(*form);
    ASSERT_TRUE(boxes.Shown().empty()) << boxes.Shown().front().text.toStdString();
    form->UpdateStatus();
    EXPECT_EQ(form->Label6->text(), status);
    EXPECT_EQ(form->Panel1->size(), page);
    EXPECT_EQ(printer.MediaKeyword(), QStringLiteral("4x6"));
}

}  // namespace
