// Printing through a real print queue: a private CUPS server with a PDF
// printer takes the page, cups-pdf writes it out, and poppler turns it back
// into pixels to see where each picture stands; its photo printer keeps
// each job as it arrived and the raster its filters made of it, which is
// what a printer's driver would be given.
#include "cups_server.h"
#include "job_waiting.h"
#include "output/MapSlotToOutput.h"
#include "output/OutputResolution.h"
#include "output/PagePrinter.h"
#include "platform/CupsJob.h"
#include "store/PictureStore.h"
#include "output_test_support.h"
#include "picture_difference.h"
#include "cups_jobs.h"
#include "platform/MessageBox.h"
#include "platform/PrintDialogs.h"
#include "platform/Printer.h"
#include "tests/support/PlatformDoubles.h"

#include <QDeadlineTimer>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <cmath>
#include <functional>
#include <set>

using outputtest::BoundsOf;
using outputtest::PdfPage;
using outputtest::PdfPageCount;
using outputtest::SolidPicture;

namespace {

const QColor red(230, 0, 0);
const QColor blue(0, 0, 230);

QString FixtureScript()
{
    const QByteArray data = qgetenv("ZOLLETA_TEST_DATA");
    if (!data.isEmpty())
        return QDir::cleanPath(QString::fromLocal8Bit(data) + QStringLiteral("/../e2e/cups_fixture.sh"));
    return QStringLiteral(QT_TESTCASE_SOURCEDIR "/e2e/cups_fixture.sh");
}

// A photo of the public corpus, 640 x 480.
QString CorpusPhoto()
{
    return QString::fromLocal8Bit(qgetenv("ZOLLETA_TEST_DATA")) +
           QStringLiteral("/corpus/exif-samples/fujifilm-mx1700.jpg");
}

class CupsPrintTest : public outputtest::FormFixture {
public:
    static void SetUpTestSuite()
    {
        serverFolder = new QTemporaryDir;
        QProcess script;
        script.start(QStringLiteral("bash"), {FixtureScript(), QStringLiteral("start"), serverFolder->path()});
        if (!script.waitForFinished(120000)) {
            setupError = QStringLiteral("the CUPS fixture did not finish");
            return;
        }
        const QString errors = QString::fromLocal8Bit(script.readAllStandardError()).trimmed();
        if (script.exitCode() == 77) {
            skipReason = errors;
            return;
        }
        if (script.exitCode() != 0) {
            setupError = errors;
            return;
        }
        for (const QString& line : QString::fromLocal8Bit(script.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            const QString value = line.section(QLatin1Char('='), 1);
            if (line.startsWith(QStringLiteral("CUPS_SERVER=")))
                qputenv("CUPS_SERVER", value.toLocal8Bit());  // before the first printer is made
            else if (line.startsWith(QStringLiteral("PRINTER=")))
                printerName = value;
            else if (line.startsWith(QStringLiteral("PDF_FOLDER=")))
                pdfFolder = value;
            else if (line.startsWith(QStringLiteral("PHOTO_PRINTER=")))
                photoPrinter = value;
            else if (line.startsWith(QStringLiteral("JOBS_FOLDER=")))
                jobsFolder = value;
        }
    }

    static void TearDownTestSuite()
    {
        QProcess::execute(QStringLiteral("bash"), {FixtureScript(), QStringLiteral("stop"), serverFolder->path()});
        delete serverFolder;
        serverFolder = nullptr;
    }

protected:
    void SetUp() override
    {
        if (!skipReason.isEmpty())
            GTEST_SKIP() << "skipped: " << skipReason.toStdString();
        ASSERT_TRUE(setupError.isEmpty()) << setupError.toStdString();
        ASSERT_FALSE(photoPrinter.isEmpty());
        ASSERT_FALSE(jobsFolder.isEmpty());
        FormFixture::SetUp();
    }

    // The print dialog with the PDF printer chosen.
    platform::ScriptedPrintAnswer PrintOnQueue()
    {
        return {true, [](QPrinter* printer) {
                    printer->setOutputFileName(QString());
                    printer->setOutputFormat(QPrinter::NativeFormat);
                    printer->setPrinterName(printerName);
                }};
    }

    static std::set<QString> PdfFiles() { return NamesIn(pdfFolder, QStringLiteral("*.pdf")); }

    // The file cups-pdf writes for the next job, once it is complete.
    static QString WaitForNewPdf(const std::set<QString>& before)
    {
        return WaitForNewFile(pdfFolder, QStringLiteral("*.pdf"), before,
                              [](const QString& path) { return PdfPageCount(path) == 1; });
    }

    static std::set<QString> KeptJobs() { return NamesIn(jobsFolder, QStringLiteral("job-*.options")); }

    // The next job the printer kept: its path without the ending. Its
    // options are written last, once its document and raster are whole.
    static QString WaitForNewJob(const std::set<QString>& before) { return ::WaitForNewJob(jobsFolder, before); }

    // A picture kept as the store keeps a picture file: the file itself.
    StoredPictureRef KeepFile(const QString& path)
    {
        const QString kept = store.NewFileName(QStringLiteral(".") + QFileInfo(path).suffix());
        EXPECT_TRUE(LinkOrCopy(path, kept));
        return std::make_shared<StoredPicture>(kept, QSize(), QString(), PictureOrigin{path, 0});
    }

    // A Letter page on the photo printer at 300 dpi with the driver's
    // quarter-inch margins; one picture in the frame given in inches.
    OutputResult PrintOnPhotoPrinter(const StoredPictureRef& picture, const QRectF& inches)
    {
        settings.queue = photoPrinter;
        settings.title = QStringLiteral("photo test");
        settings.paperPoints = QSizeF(612, 792);
        settings.dpi = OutputResolution(300);
        settings.printable = QRect(75, 75, 2400, 3150);
        settings.mediaKeyword = QStringLiteral("Letter");
        settings.resolutionKeyword = QStringLiteral("300dpi");
        PageRequest request;
        // A preview of one pixel per output pixel.
        request.previewSize = settings.printable.size();
        request.outputSize = settings.printable.size();
        request.pictures.push_back({QRect(int(inches.x() * 300), int(inches.y() * 300), int(inches.width() * 300),
                                          int(inches.height() * 300)),
                                    picture});
        request.workFolder = store.Folder();
        return PrintPage(settings, request);
    }

    QTemporaryDir storeRoot;
    PictureStore store {storeRoot.path()};
    PrintSettings settings;

    static inline QTemporaryDir* serverFolder = nullptr;
    static inline QString skipReason;
    static inline QString setupError;
    static inline QString printerName;
    static inline QString pdfFolder;
    static inline QString photoPrinter;
    static inline QString jobsFolder;
};

TEST_F(CupsPrintTest, TwoPicturesStandWhereTheLayoutPutsThem)
{
    platform::ScriptedMessageBoxes boxes;
    platform::ScriptedPrintDialogs dialogs;
    dialogs.QueueAnswer(PrintOnQueue());
    const QRect redFrame(40, 30, 100, 80);
    const QRect blueFrame(170, 250, 120, 150);
    Place(0, redFrame, SolidPicture(50, 40, red));
    Place(1, blueFrame, SolidPicture(60, 75, blue));
    const std::set<QString> before = PdfFiles();

    form->SpeedButton2Click();
    WaitForJobs(*form);

    ASSERT_TRUE(boxes.Shown().empty()) << boxes.Shown().front().text.toStdString();
    const QString pdf = WaitForNewPdf(before);
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF appeared in " << pdfFolder.toStdString();
    QPrinter* printer = platform::CurrentPrinter().Device();
    const int dpi = printer->resolution();
    const QRect printable = printer->pageLayout().paintRectPixels(dpi);

    // Each picture at the printer's resolution, in a window around where
    // it should stand; then the whole page, coarser, for anything else.
    constexpr int Margin = 40;
    constexpr int OverviewDpi = 50;
    // cups-pdf writes the page again through Ghostscript, which brings the
    // page image down to 300 pixels an inch: an edge may move by one of
    // those pixels as well.
    const int tolerance = 3 + dpi / 300;
    QRect everything;
    for (const auto& [frame, colour] : {std::pair{redFrame, red}, std::pair{blueFrame, blue}}) {
        // The preview as the window fitted it to the PDF printer's page.
        const QRect expected =
            outputtest::PrintedFrame(*form, frame, printable.size(), dpi).toRect().translated(printable.topLeft());
        const QRect window = expected.adjusted(-Margin, -Margin, Margin, Margin);
        const QImage part = PdfPage(pdf, dpi, window);
        ASSERT_FALSE(part.isNull());
        const QRect found = BoundsOf(part, colour, 60).translated(window.topLeft());
        EXPECT_NEAR(found.left(), expected.left(), tolerance) << colour.name().toStdString();
        EXPECT_NEAR(found.top(), expected.top(), tolerance) << colour.name().toStdString();
        EXPECT_NEAR(found.right(), expected.right(), tolerance) << colour.name().toStdString();
        EXPECT_NEAR(found.bottom(), expected.bottom(), tolerance) << colour.name().toStdString();
        everything |= QRect(expected.left() * OverviewDpi / dpi - 2, expected.top() * OverviewDpi / dpi - 2,
                            expected.width() * OverviewDpi / dpi + 4, expected.height() * OverviewDpi / dpi + 4);
    }
    const QImage page = PdfPage(pdf, OverviewDpi);
    QFile::remove(pdf);
    ASSERT_FALSE(page.isNull());
    QRect marked;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (!everything.contains(x, y) && qGray(page.pixel(x, y)) < 250)
                marked |= QRect(x, y, 1, 1);
    EXPECT_TRUE(marked.isEmpty()) << "marks outside the pictures at " << marked.x() << ',' << marked.y() << ' '
                                  << marked.width() << 'x' << marked.height();
}

TEST_F(CupsPrintTest, QueueThatRefusesOrVanishesIsReported)
{
    Place(0, QRect(40, 30, 100, 80), SolidPicture(50, 40, red));
    struct Failure {
        const char* name;
        QString program;
        QStringList arguments;
    };
    const Failure failures[] = {
        {"refuses jobs", QStringLiteral("cupsreject"), {printerName}},
        {"removed", QStringLiteral("lpadmin"), {QStringLiteral("-x"), printerName}},
    };
    for (const Failure& failure : failures) {
        platform::ScriptedMessageBoxes boxes;
        platform::ScriptedPrintDialogs dialogs;
        dialogs.QueueAnswer(PrintOnQueue());
        ASSERT_TRUE(RunCups(failure.program, failure.arguments)) << failure.name;

        form->SpeedButton2Click();
        WaitForJobs(*form);

        ASSERT_EQ(boxes.Shown().size(), 1u) << failure.name;
        EXPECT_EQ(boxes.Shown().front().icon, platform::MessageIcon::Error);
        EXPECT_TRUE(boxes.Shown().front().text.contains(printerName)) << boxes.Shown().front().text.toStdString();
        EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << failure.name;
    }
}

// ---- The photo printer: what its driver is given ----

TEST_F(CupsPrintTest, TheJobIsALosslessPageAtTheChosenResolutionAndIsNotRescaled)
{
    const std::set<QString> before = KeptJobs();
    const QString photo = CorpusPhoto();
    const OutputResult result = PrintOnPhotoPrinter(KeepFile(photo), QRectF(1, 1, 6, 4));
    ASSERT_EQ(result.outcome, OutputOutcome::Written) << result.error.toStdString();
    const QString job = WaitForNewJob(before);
    ASSERT_FALSE(job.isEmpty()) << "no job appeared in " << jobsFolder.toStdString();

    QFile optionsFile(job + QStringLiteral(".options"));
    ASSERT_TRUE(optionsFile.open(QIODevice::ReadOnly));
    const QString options = QString::fromUtf8(optionsFile.readAll());
    for (const char* option : {"Resolution=300dpi", "print-scaling=none"})
        EXPECT_TRUE(options.contains(QString::fromLatin1(option))) << option << " in " << options.toStdString();
    EXPECT_TRUE(options.contains(QStringLiteral("media=Letter")) || options.contains(QStringLiteral("PageSize=Letter")))
        << options.toStdString();

    const std::vector<outputtest::PdfImage> images = outputtest::PdfImages(job + QStringLiteral(".document"));
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].encoding, QStringLiteral("image"));  // no JPEG
    EXPECT_EQ(QSize(images[0].width, images[0].height), QSize(2400, 3150));
    EXPECT_EQ(images[0].xPpi, 300);
    EXPECT_EQ(images[0].yPpi, 300);

    const RasterPage printed = ReadRaster(job + QStringLiteral(".ras"));
    ASSERT_FALSE(printed.pixels.isNull());
    EXPECT_EQ(printed.dpi, 300);
    // The driver's printable area, a quarter inch in from each edge.
    EXPECT_EQ(printed.origin, QPoint(75, 75));
    EXPECT_EQ(printed.pixels.size(), QSize(2400, 3150));
}

// Black and white stripes one pixel wide, printed at a third of their size:
// every printed pixel averages several stripes, so the print is an even
// grey instead of bars that come and go.
TEST_F(CupsPrintTest, FineStripesPrintedSmallerComeOutEvenGrey)
{
    QImage stripes(1800, 600, QImage::Format_RGB32);
    for (int x = 0; x < stripes.width(); ++x)
        for (int y = 0; y < stripes.height(); ++y)
            stripes.setPixel(x, y, x % 2 ? 0xffffffffu : 0xff000000u);
    const std::set<QString> before = KeptJobs();
    const OutputResult result = PrintOnPhotoPrinter(store.Keep(stripes), QRectF(1, 1, 2, 2.0 / 3));
    ASSERT_EQ(result.outcome, OutputOutcome::Written) << result.error.toStdString();
    const QString job = WaitForNewJob(before);
    ASSERT_FALSE(job.isEmpty());
    const RasterPage printed = ReadRaster(job + QStringLiteral(".ras"));
    ASSERT_EQ(printed.dpi, 300);

    // The frame lies at (75 + 300, 75 + 300), 600 x 200 pixels; its edges,
    // where the picture ends, are left out.
    double sum = 0;
    double squares = 0;
    int count = 0;
    for (int y = 375 + 10; y < 375 + 190; ++y)
        for (int x = 375 + 10; x < 375 + 590; ++x) {
            const double grey = qGray(printed.SheetColour(QPoint(x, y)).rgb());
            sum += grey;
            squares += grey * grey;
            ++count;
        }
    const double mean = sum / count;
    const double deviation = std::sqrt(squares / count - mean * mean);
    EXPECT_NEAR(mean, 127, 3);
    EXPECT_LE(deviation, 8);
}

// A photo printed at 6 x 4 inches at 300 dpi is what libvips makes of it
// with its own Lanczos3 resize, pixel for pixel where the frame stands.
TEST_F(CupsPrintTest, APrintedPhotoIsLibvipsOwnResizeInItsPlace)
{
    const QString photo = CorpusPhoto();
    const std::set<QString> before = KeptJobs();
    ASSERT_EQ(PrintOnPhotoPrinter(KeepFile(photo), QRectF(1, 1, 6, 4)).outcome, OutputOutcome::Written);
    const QString job = WaitForNewJob(before);
    ASSERT_FALSE(job.isEmpty());
    const RasterPage printed = ReadRaster(job + QStringLiteral(".ras"));
    ASSERT_EQ(printed.dpi, 300);

    // 640 x 480 to 1800 x 1200.
    const QString resized = storeRoot.filePath(QStringLiteral("vips.png"));
    QProcess vips;
    vips.start(QStringLiteral("vips"), {QStringLiteral("resize"), photo, resized, QString::number(1800.0 / 640, 'f', 6),
                                        QStringLiteral("--vscale"), QString::number(1200.0 / 480, 'f', 6),
                                        QStringLiteral("--kernel"), QStringLiteral("lanczos3")});
    ASSERT_TRUE(vips.waitForFinished(60000) && vips.exitCode() == 0) << vips.readAllStandardError().toStdString();
    const QImage expected = QImage(resized).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(expected.size(), QSize(1800, 1200));

    // The frame's place on the sheet: the printable area's corner and an
    // inch in, to the printer pixel.
    const QImage placed = printed.Sheet(QRect(375, 375, 1800, 1200));
    const double psnr = Psnr(placed, expected);
    EXPECT_GE(psnr, 40.0);
    // A pixel off in any direction does far worse.
    for (const QPoint shift : {QPoint(1, 0), QPoint(0, 1), QPoint(-1, 0), QPoint(0, -1)})
        EXPECT_LT(Psnr(printed.Sheet(QRect(QPoint(375, 375) + shift, QSize(1800, 1200))), expected), psnr)
            << shift.x() << ',' << shift.y();
    EXPECT_EQ(printed.SheetColour(QPoint(374, 600)), QColor(Qt::white));
    EXPECT_EQ(printed.SheetColour(QPoint(375 + 1800, 600)), QColor(Qt::white));
}

// Through the window: the picture stands on the paper where the preview put
// it, to the printer pixel.
TEST_F(CupsPrintTest, ThePreviewsFrameIsWhereThePictureIsPrinted)
{
    platform::ScriptedMessageBoxes boxes;
    platform::ScriptedPrintDialogs dialogs;
    dialogs.QueueAnswer({true, [](QPrinter* printer) {
                             printer->setOutputFileName(QString());
                             printer->setOutputFormat(QPrinter::NativeFormat);
                             printer->setPrinterName(photoPrinter);
                         }});
    const QRect frame(37, 51, 101, 77);
    Place(0, frame, SolidPicture(50, 40, red));
    const std::set<QString> before = KeptJobs();

    form->SpeedButton2Click();
    WaitForJobs(*form);

    ASSERT_TRUE(boxes.Shown().empty()) << boxes.Shown().front().text.toStdString();
    const QString job = WaitForNewJob(before);
    ASSERT_FALSE(job.isEmpty());
    const RasterPage printed = ReadRaster(job + QStringLiteral(".ras"));
    ASSERT_FALSE(printed.pixels.isNull());
    const int dpi = OutputResolution(platform::CurrentPrinter().Resolution());
    ASSERT_EQ(printed.dpi % dpi, 0) << printed.dpi << " / " << dpi;
    const int factor = printed.dpi / dpi;
    const QRect printable = platform::CurrentPrinter().Device()->pageLayout().paintRectPixels(dpi);
    const QRect expected =
        outputtest::PrintedFrame(*form, frame, printable.size(), dpi).toRect().translated(printable.topLeft());
    const QRect found = BoundsOf(printed.pixels, red, 60).translated(printed.origin);
    EXPECT_EQ(found, QRect(expected.topLeft() * factor, expected.size() * factor));
}

// A job broken off while its document is sent is withdrawn from the queue,
// not printed with what came so far.
TEST_F(CupsPrintTest, ACancelledJobIsWithdrawnFromTheQueue)
{
    platform::CupsJob job;
    ASSERT_EQ(job.Start(photoPrinter, QStringLiteral("cancelled"), {}), QString());
    const int id = job.JobId();
    ASSERT_GT(id, 0);
    const QByteArray start("%PDF-1.4\n");
    ASSERT_TRUE(job.Write(start.constData(), start.size()));

    job.Cancel();

    // The withdrawal is asked for beside the caller.
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    QDeadlineTimer deadline(10000);
    while (state != IPP_JSTATE_CANCELED && state != IPP_JSTATE_ABORTED && !deadline.hasExpired()) {
        QThread::msleep(50);
        cups_job_t* jobs = nullptr;
        const int count =
            cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, photoPrinter.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
        for (int i = 0; i < count; ++i)
            if (jobs[i].id == id)
                state = jobs[i].state;
        cupsFreeJobs(count, jobs);
    }
    EXPECT_TRUE(state == IPP_JSTATE_CANCELED || state == IPP_JSTATE_ABORTED) << state;
}

}  // namespace
