// The printer's colour profile through a real print queue: a private CUPS
// server on a system bus of its own with colord, which gives its colour
// printer a profile that swaps red and green. Printed on it, a red picture
// is converted once by the program (it comes out green) and the job keeps
// the print system's filters from converting it back; a printer without a
// profile gets the picture as it is and a job that says nothing of colour.
#include "cups_jobs.h"
#include "cups_server.h"
#include "platform/ColourProfiles.h"
#include "job_waiting.h"
#include "output_test_support.h"
#include "platform/Printer.h"
#include "platform/PrintingChoices.h"
#include "tests/support/PlatformDoubles.h"

#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <csignal>
#include <thread>

using outputtest::SolidPicture;

namespace {

CupsServer server;
QString startError;

const QString swapped = QStringLiteral("/usr/share/color/icc/colord/SwappedRedAndGreen.icc");

// The mean colour of the pixels of page that are not paper white: the
// printed picture.
QColor PrintedColour(const QImage& page)
{
    double red = 0;
    double green = 0;
    double blue = 0;
    int count = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb pixel = page.pixel(x, y);
            if (qRed(pixel) > 240 && qGreen(pixel) > 240 && qBlue(pixel) > 240)
                continue;
            red += qRed(pixel);
            green += qGreen(pixel);
            blue += qBlue(pixel);
            ++count;
        }
    if (count == 0)
        return {};
    return QColor(int(red / count), int(green / count), int(blue / count));
}

// One server for every suite of the program: Qt's print support keeps to
// the first server it asked.
class ColourServer : public ::testing::Environment {
public:
    void SetUp() override
    {
        qputenv("ZOLLETA_CUPS_COLORD", "1");
        startError = server.Start();
        qunsetenv("ZOLLETA_CUPS_COLORD");
        // Before the program first asks the system bus for colord.
        if (startError.isEmpty())
            qputenv("DBUS_SYSTEM_BUS_ADDRESS", server.Value("DBUS_SYSTEM_BUS_ADDRESS").toLocal8Bit());
    }
    void TearDown() override { server.Stop(); }
};

[[maybe_unused]] ::testing::Environment* const colourServer =
    ::testing::AddGlobalTestEnvironment(new ColourServer);

class ColourPrinting : public outputtest::FormFixture {
protected:
    void SetUp() override
    {
        if (server.skipped)
            GTEST_SKIP() << "skipped: " << startError.toStdString();
        ASSERT_TRUE(startError.isEmpty()) << startError.toStdString();
        colourPrinter = server.Value("COLOUR_PRINTER");
        photoPrinter = server.Value("PHOTO_PRINTER");
        jobsFolder = server.Value("JOBS_FOLDER");
        ASSERT_FALSE(colourPrinter.isEmpty());
        FormFixture::SetUp();
        platform::Printer& printer = platform::CurrentPrinter();
        // The photo printer's own default is 600 dpi; 300 keeps its raster
        // small. The printer is set anew so that colord is asked again.
        printer.SetChosenResolutions({{photoPrinter, 300}});
        printer.SetChosenProfiles({});
        printer.SetPrinterIndex(-1);
    }

    // Prints a page with one red picture on queue; the job's path without
    // its ending.
    QString PrintRedOn(const QString& queue)
    {
        platform::ScriptedMessageBoxes boxes;
        platform::ScriptedPrintDialogs dialogs;
        dialogs.QueueAnswer({true, [queue](QPrinter* printer) {
                                 printer->setOutputFileName(QString());
                                 printer->setOutputFormat(QPrinter::NativeFormat);
                                 printer->setPrinterName(queue);
                             }});
        Place(0, QRect(40, 30, 100, 80), SolidPicture(50, 40, QColor(230, 0, 0)));
        const std::set<QString> before = NamesIn(jobsFolder, QStringLiteral("job-*.options"));
        form->SpeedButton2Click();
        WaitForJobs(*form);
        if (!boxes.Shown().empty()) {
            ADD_FAILURE() << boxes.Shown().front().text.toStdString();
            return {};
        }
        return WaitForNewJob(jobsFolder, before);
    }

    QString colourPrinter;
    QString photoPrinter;
    QString jobsFolder;
};

struct PrintCase {
    const char* name;
    bool colourPrinter;       // else the photo printer, which colord has no profile file for
    bool chooseSwappedFile;   // the user chose the swapping profile for the printer
    bool converted;           // red comes out green, and the job carries cm-calibration
};

void PrintTo(const PrintCase& row, std::ostream* out)
{
    *out << row.name;
}

class ColourPrintingCases : public ColourPrinting, public ::testing::WithParamInterface<PrintCase> {};

TEST_P(ColourPrintingCases, ThePictureIsConvertedOnceOrLeftToThePrintSystem)
{
    const PrintCase& row = GetParam();
    const QString queue = row.colourPrinter ? colourPrinter : photoPrinter;
    if (row.chooseSwappedFile)
        platform::CurrentPrinter().SetChosenProfiles({{queue, swapped}});
    const QString job = PrintRedOn(queue);
    ASSERT_FALSE(job.isEmpty()) << "no job appeared in " << jobsFolder.toStdString();

    QFile options(job + QStringLiteral(".options"));
    ASSERT_TRUE(options.open(QIODevice::ReadOnly));
    const QString optionLine = QString::fromUtf8(options.readAll());
    EXPECT_EQ(optionLine.contains(QStringLiteral("cm-calibration")), row.converted) << optionLine.toStdString();

    const RasterPage printed = ReadRaster(job + QStringLiteral(".ras"));
    ASSERT_FALSE(printed.pixels.isNull());
    const QColor colour = PrintedColour(printed.pixels);
    ASSERT_TRUE(colour.isValid()) << "nothing was printed";
    // Converted twice (by the program and again by the filters), the
    // picture would be red again.
    const QColor expected = row.converted ? QColor(0, 230, 0) : QColor(230, 0, 0);
    EXPECT_NEAR(colour.red(), expected.red(), 30) << colour.name().toStdString();
    EXPECT_NEAR(colour.green(), expected.green(), 30) << colour.name().toStdString();
    EXPECT_LT(colour.blue(), 30) << colour.name().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Printers, ColourPrintingCases,
                         ::testing::Values(PrintCase {"ColordsProfile", true, false, true},
                                           PrintCase {"NoProfile", false, false, false},
                                           PrintCase {"ChosenFile", false, true, true}),
                         [](const ::testing::TestParamInfo<PrintCase>& info) { return std::string(info.param.name); });

// colord's profile is shown on the Quality page and stands: the user
// chooses a file only for a printer colord has no profile for.
TEST_F(ColourPrinting, TheQualityPageShowsColordsProfile)
{
    platform::PrintingChoices choices(platform::CurrentPrinter());
    auto* profile = choices.findChild<QLabel*>(QStringLiteral("colourProfile"));
    auto* choose = choices.findChild<QPushButton*>(QStringLiteral("chooseColourProfile"));
    ASSERT_NE(profile, nullptr);
    ASSERT_NE(choose, nullptr);

    choices.ShowPrinter(colourPrinter);
    EXPECT_EQ(profile->text(), QStringLiteral("SwappedRedAndGreen.icc (from the system)"));
    EXPECT_EQ(profile->toolTip(), swapped);
    EXPECT_FALSE(choose->isEnabled());

    choices.ShowPrinter(photoPrinter);
    EXPECT_EQ(profile->text(), QStringLiteral("None (the printer's own colour)"));
    EXPECT_TRUE(choose->isEnabled());
}

// The window never waits for colord: what a job asked it is what the
// window reads, even while colord stops answering.
TEST_F(ColourPrinting, TheWindowReadsWhatAJobAskedColord)
{
    std::thread([this] { platform::AskColordAbout({colourPrinter}); }).join();
    const pid_t colord = pid_t(server.ServerPid("colord.pid"));
    ASSERT_GT(colord, 0);
    ASSERT_EQ(::kill(colord, SIGSTOP), 0);
    const QString known = platform::KnownColordProfileOf(colourPrinter);
    ::kill(colord, SIGCONT);
    EXPECT_EQ(known, swapped);
}

}  // namespace
