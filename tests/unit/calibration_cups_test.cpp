// The calibration page and a calibrated print through the test print
// server's photo printer, measured in the raster its filters made: what a
// printer's driver would be given.
#include "calibration_measure.h"
#include "cups_jobs.h"
#include "cups_server.h"
#include "job_waiting.h"
#include "output/CalibrationDialog.h"
#include "output/CalibrationPage.h"
#include "output/PagePrinter.h"
#include "output/PrinterCalibration.h"
#include "output_test_support.h"
#include "store/PictureStore.h"
#include "platform/Printer.h"
#include "tests/support/PlatformDoubles.h"
#include "controls/NumEdit.h"

#include <QApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <ostream>
#include <set>

using calibrationtest::OutlineAround;
using calibrationtest::QuarterIn;

namespace {

CupsServer server;
QString startError;

// One print server for every suite of the program: the print system's
// client keeps to the first server it was pointed at.
class PrintServerEnvironment : public ::testing::Environment {
public:
    void SetUp() override { startError = server.Start(); }
    void TearDown() override { server.Stop(); }
};

const ::testing::Environment* const printServer = ::testing::AddGlobalTestEnvironment(new PrintServerEnvironment);

class CalibrationOnPrinter : public outputtest::FormFixture {
protected:
    void SetUp() override
    {
        if (server.skipped)
            GTEST_SKIP() << "skipped: " << startError.toStdString();
        ASSERT_TRUE(startError.isEmpty()) << startError.toStdString();
        photo = server.Value("PHOTO_PRINTER");
        jobs = server.Value("JOBS_FOLDER");
        ASSERT_FALSE(photo.isEmpty());
        FormFixture::SetUp();
        Calibrations().SetAll({});
        printer.SetChosenResolutions({});
        const qsizetype index = printer.Printers().indexOf(photo);
        ASSERT_GE(index, 0);
        printer.SetPrinterIndex(int(index));
    }

    void TearDown() override
    {
        Calibrations().SetAll({});
        printer.SetPrinterIndex(-1);
        FormFixture::TearDown();
    }

    // The print dialog's answer: the photo printer on paper.
    platform::ScriptedPrintAnswer PhotoPrinterOn(const QPageSize& paper) const
    {
        return {true, [queue = photo, paper](QPrinter* device) {
                    device->setOutputFileName(QString());
                    device->setOutputFormat(QPrinter::NativeFormat);
                    device->setPrinterName(queue);
                    // The paper as the dialog's paper list chooses it.
                    platform::CurrentPrinter().SetPaper(paper.key());
                }};
    }

    std::set<QString> KeptJobs() const { return NamesIn(jobs, QStringLiteral("job-*.options")); }

    // The raster of the next job the printer keeps.
    RasterPage NextRaster(const std::set<QString>& before) const
    {
        const QString job = WaitForNewJob(jobs, before);
        return job.isEmpty() ? RasterPage() : ReadRaster(job + QStringLiteral(".ras"));
    }

    // Fills the calibration dialog once it shows with a measured square of
    // 100 mm and margins, then presses button.
    static void AnswerCalibration(double width, double height, QPointF margins,
                                  QPushButton* CalibrationDialog::*button)
    {
        QTimer::singleShot(0, [=] {
            auto* dialog = qobject_cast<CalibrationDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "no calibration dialog";
                return;
            }
            dialog->MeasuredWidth->setNumber(width);
            dialog->MeasuredHeight->setNumber(height);
            dialog->MeasuredLeft->setNumber(margins.x());
            dialog->MeasuredTop->setNumber(margins.y());
            (dialog->*button)->click();
        });
    }

    // Prints a red picture in a frame of 100 mm from an inch in, at 300
    // dpi, with the settings of the printer as it is now; gives where the
    // red stands in the job's raster.
    QRect PrintHundredMillimetreFrame()
    {
        const PrintSettings settings = PrintSettingsOf(*printer.Device(), printer);
        EXPECT_EQ(settings.dpi, 300);
        PageRequest request;
        request.previewSize = settings.printable.size();
        request.outputSize = settings.printable.size();
        request.placement = settings.placement;
        request.workFolder = store.Folder();
        const QString file = store.NewFileName(QStringLiteral(".png"));
        EXPECT_TRUE(outputtest::SolidPicture(100, 100, red).save(file));
        const int side = PixelsOfLength(100, 300);
        request.pictures.push_back({QRect(300, 300, side, side), std::make_shared<StoredPicture>(
                                                                     file, QSize(), QString(), PictureOrigin{file, 0})});
        const std::set<QString> before = KeptJobs();
        const OutputResult result = PrintPage(settings, request);
        EXPECT_EQ(result.outcome, OutputOutcome::Written) << result.error.toStdString();
        const RasterPage printed = NextRaster(before);
        EXPECT_FALSE(printed.pixels.isNull()) << "no job appeared in " << jobs.toStdString();
        return outputtest::BoundsOf(printed.pixels, red, 60);
    }

    const QColor red{230, 0, 0};
    platform::Printer& printer = platform::CurrentPrinter();
    QString photo;
    QString jobs;
    QTemporaryDir storeRoot;
    PictureStore store{storeRoot.path()};
};

struct PageCase {
    const char* name;
    int dpi;
    QPageSize paper;
    QSize printable;     // in printer pixels
    size_t squares;
    bool calibrated;     // the printer and paper have a calibration already
};

void PrintTo(const PageCase& page, std::ostream* out) { *out << page.name; }

class CalibrationPageOnPrinter : public CalibrationOnPrinter, public ::testing::WithParamInterface<PageCase> {};

TEST_P(CalibrationPageOnPrinter, SquaresAndCornerMarksAreExactToThePrinterPixel)
{
    const PageCase& page = GetParam();
    printer.SetResolution(page.dpi);
    if (page.calibrated)
        Calibrations().Set(photo, QStringLiteral("Letter"), PrinterCalibration{100 / 98.0, 1.05, -2, 3});
    platform::ScriptedMessageBoxes boxes;
    platform::ScriptedPrintDialogs dialogs;
    dialogs.QueueAnswer(PhotoPrinterOn(page.paper));
    const std::set<QString> before = KeptJobs();

    form->PrintCalibrationPage1Click();
    WaitForJobs(*form);

    ASSERT_TRUE(boxes.Shown().empty()) << boxes.Shown().front().text.toStdString();
    const RasterPage printed = NextRaster(before);
    ASSERT_FALSE(printed.pixels.isNull()) << "no job appeared in " << jobs.toStdString();
    EXPECT_EQ(printed.dpi, page.dpi);
    // The driver's printable area, a quarter inch in: the page's pixels
    // are the raster's.
    ASSERT_EQ(printed.pixels.size(), page.printable);

    const CalibrationLayout layout = LayOutCalibrationPage(page.printable, page.dpi);
    ASSERT_EQ(layout.squares.size(), page.squares);
    for (const CalibrationSquare& square : layout.squares) {
        const QRect found = OutlineAround(printed.pixels, QuarterIn(square.outline));
        const int side = PixelsOfLength(square.millimetres, page.dpi);
        EXPECT_EQ(found.width(), side) << square.caption.toStdString();
        EXPECT_EQ(found.height(), side) << square.caption.toStdString();
        EXPECT_EQ(found, square.outline) << square.caption.toStdString();
    }
    const int right = page.printable.width() - 1;
    const int bottom = page.printable.height() - 1;
    for (const QPoint corner : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)})
        EXPECT_TRUE(calibrationtest::Dark(printed.pixels, corner.x(), corner.y())) << corner.x() << ',' << corner.y();
}

INSTANTIATE_TEST_SUITE_P(
    Pages, CalibrationPageOnPrinter,
    ::testing::Values(PageCase{"letter_300", 300, QPageSize(QPageSize::Letter), QSize(2400, 3150), 2, false},
                      PageCase{"letter_600", 600, QPageSize(QPageSize::Letter), QSize(4800, 6300), 2, false},
                      PageCase{"letter_600_calibrated", 600, QPageSize(QPageSize::Letter), QSize(4800, 6300), 2,
                               true}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

TEST_F(CalibrationOnPrinter, AMeasured98MillimetreSquarePrintsTheNext100MillimetreFrameLargerUntilReset)
{
    printer.SetResolution(300);
    printer.SetPaper(QStringLiteral("Letter"));
    const int side = PixelsOfLength(100, 300);
    EXPECT_EQ(PrintHundredMillimetreFrame(), QRect(300, 300, side, side));

    // The square came out 98 mm, and its corner mark a millimetre too far
    // right of the quarter inch it should be at.
    const double margin = 25.4 / 4;
    AnswerCalibration(98, 98, QPointF(margin + 1, margin), &CalibrationDialog::OkButton);
    form->CalibratePrinter1Click();
    const PrinterCalibration kept = Calibrations().Of(photo, QStringLiteral("Letter"));
    EXPECT_DOUBLE_EQ(kept.scaleX, 100 / 98.0);
    EXPECT_DOUBLE_EQ(kept.scaleY, 100 / 98.0);
    EXPECT_NEAR(kept.offsetXMillimetres, -1, 1e-9);
    EXPECT_NEAR(kept.offsetYMillimetres, 0, 1e-9);

    const QRect calibrated = PrintHundredMillimetreFrame();
    const double scale = 100 / 98.0;
    const double shift = -300 / 25.4;
    EXPECT_NEAR(calibrated.width(), side * scale, 1);
    EXPECT_NEAR(calibrated.height(), side * scale, 1);
    EXPECT_NEAR(calibrated.left(), 300 * scale + shift, 1);
    EXPECT_NEAR(calibrated.top(), 300 * scale, 1);

    // Another paper on the same printer is as it was.
    printer.SetPaper(QStringLiteral("A4"));
    EXPECT_TRUE(PrintSettingsOf(*printer.Device(), printer).placement.IsIdentity());
    printer.SetPaper(QStringLiteral("Letter"));

    AnswerCalibration(50, 50, QPointF(), &CalibrationDialog::ResetButton);
    form->CalibratePrinter1Click();
    EXPECT_TRUE(Calibrations().All().isEmpty());
    EXPECT_EQ(PrintHundredMillimetreFrame(), QRect(300, 300, side, side));
}

}  // namespace
