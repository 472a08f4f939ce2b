// Borderless printing through real print queues: a private CUPS server with
// a printer whose driver has plain and borderless sizes (and starts on a
// borderless one), and a Gutenprint printer whose driver prints any size
// borderless as an option. The page becomes the whole sheet, the job
// carries the borderless size or option, the filters rasterise the whole
// paper, and pictures at the edges run past them by the overspray.
#include "cups_server.h"
#include "app/SettingsStore.h"
#include "output/PagePictures.h"
#include "output/PrintSettings.h"
#include "output_test_support.h"
#include "page/OversprayZone.h"
#include "platform/PrintDialogs.h"
#include "platform/Printer.h"
#include "platform/PrinterDriver.h"
#include "tests/support/PlatformDoubles.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDoubleSpinBox>
#include <QPrintDialog>
#include <QTimer>
#include <QPageLayout>
#include <QPrinter>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <cups/raster.h>
#include <fcntl.h>
#include <unistd.h>

using outputtest::SolidPicture;

namespace {

// Checks borderless printing from the driver's description through to the ink in a finished
// raster. Two tests need no server: they read a PPD and do the overspray arithmetic. The others
// select a queue on a printer object they all share, change its paper, option or overspray, and
// compare the preview, the print settings, the piece plans or the kept job with that choice. Tests
// that print note the kept jobs first, print, then wait for a job name not seen before. The
// printer's choices outlive a form, so they are reset before each of these tests.
CupsServer server;
// Empty when the server started. Otherwise it is the reason a test fails, or the reason it is
// skipped when the server asks for that.
QString startError;

// Its three channels average (230 + 0 + 0) / 3 = 76, far from white paper's 255, so the raster
// test can tell ink from bare paper by grey alone.
const QColor red(230, 0, 0);

QString TestPpd(const char* name)
{
    // The folder comes from the environment of the test run. With the variable unset the path
    // starts at /ppd and the driver is not found there.
    return QString::fromLocal8Bit(qgetenv("ZOLLETA_TEST_DATA")) + QStringLiteral("/ppd/") + QLatin1String(name);
}

// The sheet in pixels at dpi, rounded as Qt rounds a page's pixels.
QSize SheetPixels(QSizeF points, int dpi)
{
    // There are 72 points to an inch: 288 by 432 points at 300 dpi give 1200 by 1800 pixels, and
    // 595 points give 2479.2, rounded to 2479.
    return QSize(qRound(points.width() * dpi / 72.0), qRound(points.height() * dpi / 72.0));
}

TEST(BorderlessDriver, TellsBorderlessSizesByTheirMarginsOrKeywords)
{
    const std::optional<platform::PrinterDriver> driver = platform::ReadPpdFile(TestPpd("zolleta-borderless.ppd"));
    ASSERT_TRUE(driver);
    // From its millimetres A4 is about 595.28 by 841.89 points, so a reader that kept the driver's
    // rounded 595 by 842 would not match.
    const QSizeF a4(210 / 25.4 * 72, 297 / 25.4 * 72);
    const QList<platform::DriverPaper> expected = {
        {QStringLiteral("4x6"), QSizeF(288, 432), QStringLiteral("4 x 6 in"), false, QRectF(9, 9, 270, 414)},
        {QStringLiteral("4x6.Borderless"), QSizeF(288, 432), QStringLiteral("4 x 6 in (Borderless)"), true,
         QRectF(0, 0, 288, 432)},
        // The driver's whole points are A4's own size, with the driver's
        // margins.
        {QStringLiteral("A4"), a4, QStringLiteral("A4"), false,
         QRectF(QPointF(18, 18), QPointF(a4.width() - 18, a4.height() - 18))},
        {QStringLiteral("A4.Borderless"), a4, QStringLiteral("A4 (Borderless)"), true, QRectF(QPointF(), a4)},
    };
    EXPECT_EQ(driver->papers, expected);
    EXPECT_EQ(driver->defaultPaper, QStringLiteral("4x6.Borderless"));
    // This driver offers borderless as separate papers, so there is no option to switch on. The
    // Gutenprint queue further down is the opposite case.
    EXPECT_TRUE(driver->borderlessChoice.isEmpty());
    // Matching by size alone never picks the borderless twin.
    EXPECT_EQ(platform::PaperKeyword(driver->papers, QSizeF(432, 288)), QStringLiteral("4x6"));

    struct Case {
        const char* keyword;
        QSizeF points;
        QRectF imageable;
        bool borderless;
    };
    // Either sign is enough. The second Letter has no telling keyword but no margins;
    // 4x6.Fullbleed has 9 point margins but a telling keyword; A4.Borderless has no printable area
    // to go by at all. The last row leaves one point of 842 uncovered, which already makes it a
    // plain size.
    const Case cases[] = {
        {"Letter", QSizeF(612, 792), QRectF(18, 18, 576, 756), false},
        {"Letter", QSizeF(612, 792), QRectF(0, 0, 612, 792), true},
        {"4x6.Fullbleed", QSizeF(288, 432), QRectF(9, 9, 270, 414), true},
        {"A4.Borderless", QSizeF(595, 842), QRectF(), true},
        {"A4", QSizeF(595, 842), QRectF(0, 0, 595, 841), false},
    };
    // Letter appears twice, so the printable height, 756 or 792, tells in a failure message which
    // of the two rows it was.
    for (const Case& c : cases)
        EXPECT_EQ(platform::IsBorderlessPaper(QString::fromLatin1(c.keyword), c.points, c.imageable), c.borderless)
            << c.keyword << ' ' << c.imageable.height();
}

TEST(BorderlessDriver, OversprayIsMillimetresAtTheOutputResolution)
{
    struct Case {
        double millimetres;
        int dpi;
        int pixels;
    };
    // 0.5 mm at 300 dpi is 5.9 pixels, rounded to 6, and 1 mm at 720 dpi is 28.3, rounded to 28.
    // 0.01 mm is only 0.12 of a pixel but must still give 1: any overspray above zero shows, while
    // zero and negative lengths give none.
    const Case cases[] = {{0.5, 300, 6}, {0.5, 600, 12}, {1.0, 720, 28}, {0.0, 300, 0}, {0.01, 300, 1}, {-1, 300, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(OversprayPixels(c.millimetres, c.dpi), c.pixels) << c.millimetres << " mm at " << c.dpi;
}

class Borderless : public outputtest::FormFixture {
public:
    // Runs once for all tests of this fixture. The BorderlessDriver tests are a suite of their own
    // and run without the server.
    static void SetUpTestSuite() { startError = server.Start(); }
    static void TearDownTestSuite() { server.Stop(); }

protected:
    // The same object for every test, which is why SetUp clears its choices and TearDown resets
    // its index.
    platform::Printer& printer = platform::CurrentPrinter();

    void SetUp() override
    {
        // Asked before the error text, because a skipped server leaves its reason in the same
        // string and would otherwise count as a failure.
        if (server.skipped)
            GTEST_SKIP() << "skipped: " << startError.toStdString();
        ASSERT_TRUE(startError.isEmpty()) << startError.toStdString();
        borderless = server.Value("BORDERLESS_PRINTER");
        gutenprint = server.Value("GUTENPRINT_PRINTER");
        jobs = server.Value("JOBS_FOLDER");
        // Only this queue is required. The Gutenprint name may be empty, and the test that needs
        // it skips itself then.
        ASSERT_FALSE(borderless.isEmpty());
        // Cleared before the base class sets up, so that nothing there meets papers, options or
        // resolutions chosen by an earlier test.
        printer.SetChosenPapers({});
        printer.SetChosenBorderlessOptions({});
        printer.SetChosenResolutions({});
        printer.SetOversprayMillimetres(platform::Printer::DefaultOverspray);
        FormFixture::SetUp();
    }

    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp skipped or failed, so nothing here may count
        // on a queue having been selected.
        FormFixture::TearDown();
        printer.SetPrinterIndex(-1);
    }

    // The printer setup command, its dialog cancelled: the page is fitted
    // to the printer as it stands.
    void FitPageAfterSetup()
    {
        // Must exist before the click, as it stands in for the real dialog. No answer is queued,
        // so the printer keeps what the test has just chosen.
        platform::ScriptedPrintDialogs cancelled;
        form->SpeedButton3Click();
    }

    void Select(const QString& queue)
    {
        const qsizetype index = printer.Printers().indexOf(queue);
        // An unknown queue gives -1, which must not reach SetPrinterIndex as if it were a choice.
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_GE(index, 0) << queue.toStdString();
        printer.SetPrinterIndex(static_cast<int>(index));
    }

    // The options line of the next job the printers keep, and the path of
    // the job's files without their ending.
    QString WaitForJob(int jobsBefore)
    {
        // Two minutes at most for the filters to finish, looking again every 200 ms.
        QDeadlineTimer deadline(120000);
        while (!deadline.hasExpired()) {
            const QStringList kept = QDir(jobs).entryList({QStringLiteral("job-*.options")}, QDir::Files);
            // The count shows that something arrived; the names then tell which job it is, since
            // the folder also holds jobs from before.
            if (kept.size() > jobsBefore)
                for (const QString& name : kept)
                    if (!seenJobs.contains(name)) {
                        // Remembered, so that a second wait in the same test gives the next job
                        // and not this one again.
                        seenJobs << name;
                        // "job-7.options" becomes the folder's path with "job-7", to which callers
                        // add ".options" or ".ras".
                        return QDir(jobs).filePath(name).chopped(int(strlen(".options")));
                    }
            QThread::msleep(200);
        }
        // Empty when time ran out. Callers must check this before they build file names from it.
        return {};
    }

    int KeptJobs()
    {
        // More than a count: it also marks the jobs already there as seen. Call it before
        // printing, or WaitForJob may return an older job, as seenJobs starts empty in each test
        // while the folder does not.
        const QStringList kept = QDir(jobs).entryList({QStringLiteral("job-*.options")}, QDir::Files);
        for (const QString& name : kept)
            seenJobs << name;
        return int(kept.size());
    }

    static QString Options(const QString& job)
    {
        QFile file(job + QStringLiteral(".options"));
        // An unreadable file gives an empty line, so the caller's search for an option fails
        // instead of passing unnoticed.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
    }

    // Prints the page through the print command, the dialog left as it is.
    void PrintThePage()
    {
        platform::ScriptedPrintDialogs dialogs;
        // Accepts the dialog and leaves the QPrinter untouched, so the job carries the paper and
        // options the test set on the printer.
        dialogs.QueueAnswer({true, [](QPrinter*) {}});
        platform::ScriptedMessageBoxes boxes;
        form->SpeedButton2Click();
        // The form's own work has to end before the message boxes are looked at, or an error shown
        // late would be missed.
        WaitForJobs(*form);
        ASSERT_TRUE(boxes.Shown().empty()) << boxes.Shown().front().text.toStdString();
    }

    QString borderless;
    QString gutenprint;
    QString jobs;
    QStringList seenJobs;
};

TEST_F(Borderless, AQueueThatStartsBorderlessShowsTheWholeSheetWithItsOversprayZone)
{
    // The window starts on the printer its settings name.
    FormFixture::TearDown();
    // A fresh environment replaces the one SetUp made, so the form built below reads only the
    // settings written here.
    environment = std::make_unique<PrivateEnvironment>();
    {
        // The inner block matters: QSettings writes its file at the latest when it is destroyed,
        // and that must happen before the form is constructed.
        QSettings stored(settings::SettingsFilePath(), QSettings::IniFormat);
        stored.setValue(QStringLiteral("ZolletaBrush/PrinterName"), borderless);
    }
    form = std::make_unique<TForm1>();

    EXPECT_TRUE(printer.Borderless());
    EXPECT_EQ(printer.MediaKeyword(), QStringLiteral("4x6.Borderless"));
    EXPECT_EQ(printer.PageSizePixels(), QSize(1200, 1800));
    const QSize page = form->Panel1->size();
    EXPECT_NEAR(double(page.width()) / page.height(), 4.0 / 6.0, 0.01);

    // The overspray at the preview's scale, at least one pixel, on each edge.
    auto* zone = form->Panel1->findChild<OversprayZone*>();
    ASSERT_TRUE(zone);
    EXPECT_TRUE(zone->isVisibleTo(form->Panel1));
    // The preview shows 4 inches across, so width / 4 is its pixels per inch. At 400 pixels, 0.5
    // mm is 1.97, drawn as 2; at 100 pixels it is 0.49, which rounds to 0 and is raised to 1.
    const int across = std::max(1, qRound(0.5 / 25.4 * page.width() / 4.0));
    // Left, top, right, bottom: vectors compare in order, so the zone has to list its bands this
    // way. Each runs the full length of its edge, and they overlap in the corners.
    const std::vector<QRect> bands = {QRect(0, 0, across, page.height()), QRect(0, 0, page.width(), across),
                                      QRect(page.width() - across, 0, across, page.height()),
                                      QRect(0, page.height() - across, page.width(), across)};
    EXPECT_EQ(zone->Bands(), bands);

    // A plain size takes the zone away and the driver's margins back.
    printer.SetPaper(QStringLiteral("4x6"));
    // SetPaper changes only the printer; the form takes up the new page through its setup command.
    FitPageAfterSetup();
    EXPECT_FALSE(printer.Borderless());
    EXPECT_TRUE(zone->Bands().empty());
    EXPECT_FALSE(zone->isVisibleTo(form->Panel1));
    EXPECT_LT(form->Panel1->width(), page.width());
}

TEST_F(Borderless, APaperChosenByItsKeywordSetsTheSheetAndTheJobsMedia)
{
    Select(borderless);
    struct Case {
        const char* keyword;
        bool borderless;
        QSizeF points;
        QSizeF printablePoints;
    };
    // The order counts. Letter is unknown to this driver and must leave the paper of the row
    // before it, so its expected values are those of 4x6.Borderless.
    const Case cases[] = {
        {"A4.Borderless", true, QSizeF(595, 842), QSizeF(595, 842)},
        {"4x6", false, QSizeF(288, 432), QSizeF(270, 414)},
        {"A4", false, QSizeF(595, 842), QSizeF(559, 806)},
        {"4x6.Borderless", true, QSizeF(288, 432), QSizeF(288, 432)},
        {"Letter", true, QSizeF(288, 432), QSizeF(288, 432)},  // not the driver's: no change
    };
    for (const Case& c : cases) {
        printer.SetPaper(QLatin1String(c.keyword));
        // Only the last two rows are 288 points wide and borderless, so this turns Letter into the
        // keyword that should have stayed.
        const QString expectedKeyword = c.points.width() == 288 && c.borderless ? QStringLiteral("4x6.Borderless")
                                                                                : QLatin1String(c.keyword);
        EXPECT_EQ(printer.MediaKeyword(), expectedKeyword) << c.keyword;
        EXPECT_EQ(printer.Borderless(), c.borderless) << c.keyword;
        const QSize pixels = printer.PageSizePixels();
        const QSize expected = SheetPixels(c.printablePoints, 300);
        // One pixel of play for A4: its true 595.28 points make 2480 pixels at 300 dpi, while the
        // 595 in the table make 2479.
        EXPECT_NEAR(pixels.width(), expected.width(), 1) << c.keyword;
        EXPECT_NEAR(pixels.height(), expected.height(), 1) << c.keyword;

        const PrintSettings settings = PrintSettingsOf(*printer.Device(), printer);
        EXPECT_EQ(settings.mediaKeyword, expectedKeyword) << c.keyword;
        EXPECT_EQ(settings.printable.size(), pixels) << c.keyword;
        EXPECT_EQ(settings.placement.bleedEdges != Qt::Edges(), c.borderless) << c.keyword;
        // The default overspray of 0.5 mm at 300 dpi, 5.9 pixels rounded. A plain size gets none,
        // as its margins keep ink off the edges.
        EXPECT_EQ(settings.placement.overspray, c.borderless ? 6 : 0) << c.keyword;
        EXPECT_TRUE(settings.borderlessOption.isEmpty());
    }
    // One entry per queue, holding the last paper that was accepted; the refused Letter has left
    // no trace.
    EXPECT_EQ(printer.ChosenPapers(), (QMap<QString, QString>{{borderless, QStringLiteral("4x6.Borderless")}}));

    // The paper stays with its printer.
    printer.SetPaper(QStringLiteral("A4"));
    Select(server.Value("PHOTO_PRINTER"));
    EXPECT_FALSE(printer.Borderless());
    Select(borderless);
    EXPECT_EQ(printer.MediaKeyword(), QStringLiteral("A4"));
}

TEST_F(Borderless, TheSetupOffersTheDriversPapersByTheirNamesAndTheOversprayWhenBorderless)
{
    Select(borderless);
    struct Seen {
        QStringList papers;
        QString current;
        // These three start as the opposite of what is expected, so the test fails if the timer's
        // code never gets to fill them in.
        bool oversprayShown = false;
        bool borderlessBoxShown = true;
        bool oversprayAfterPlain = true;
    } seen;
    // Queued beforehand because ChoosePrinterSetup blocks in the dialog's own event loop, and the
    // timer fires inside that loop.
    QTimer::singleShot(0, [&seen] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        auto* paper = dialog ? dialog->findChild<QComboBox*>(QStringLiteral("paper")) : nullptr;
        auto* overspray = dialog ? dialog->findChild<QDoubleSpinBox*>(QStringLiteral("overspray")) : nullptr;
        auto* box = dialog ? dialog->findChild<QCheckBox*>(QStringLiteral("borderless")) : nullptr;
        // Without the reject the modal dialog would stay open and the test would hang instead of
        // failing.
        if (!paper || !overspray || !box) {
            ADD_FAILURE() << "no paper choice on the dialog";
            if (dialog)
                dialog->reject();
            return;
        }
        for (int index = 0; index < paper->count(); ++index)
            seen.papers << paper->itemText(index);
        seen.current = paper->currentText();
        // isHidden tells whether the control itself was hidden, whatever the state of its parents.
        seen.oversprayShown = !overspray->isHidden();
        seen.borderlessBoxShown = !box->isHidden();
        // Plain first, to see the overspray go away, then borderless again, so that the dialog is
        // accepted with a paper the overspray applies to.
        paper->setCurrentIndex(paper->findData(QStringLiteral("4x6")));
        seen.oversprayAfterPlain = !overspray->isHidden();
        paper->setCurrentIndex(paper->findData(QStringLiteral("A4.Borderless")));
        overspray->setValue(1.0);
        dialog->accept();
    });
    EXPECT_TRUE(platform::ChoosePrinterSetup(nullptr, printer.Device()));
    EXPECT_EQ(seen.papers, (QStringList{QStringLiteral("4 x 6 in"), QStringLiteral("4 x 6 in (Borderless)"),
                                        QStringLiteral("A4"), QStringLiteral("A4 (Borderless)")}));
    EXPECT_EQ(seen.current, QStringLiteral("4 x 6 in (Borderless)"));
    EXPECT_TRUE(seen.oversprayShown);
    EXPECT_FALSE(seen.borderlessBoxShown);
    EXPECT_FALSE(seen.oversprayAfterPlain);
    EXPECT_EQ(printer.MediaKeyword(), QStringLiteral("A4.Borderless"));
    EXPECT_TRUE(printer.Borderless());
    EXPECT_EQ(printer.OversprayMillimetres(), 1.0);
}

TEST_F(Borderless, EdgePicturesRunPastTheSheetByTheOverspray)
{
    Select(borderless);
    const QSize output = printer.PageSizePixels();
    // A preview of one pixel per output pixel: the left half, and a
    // picture clear of every edge.
    const QRect leftHalf(0, 0, output.width() / 2, output.height());
    // Covers pixels 300 to 499 each way on a 1200 by 1800 sheet, so no overspray tried here may
    // change it.
    const QRect inside(300, 300, 200, 200);
    struct Case {
        double millimetres;
        int overspray;
    };
    // Planning reads no pixels: the pictures need no files.
    QTemporaryDir folder;
    const auto picture = [&](const char* name) {
        return std::make_shared<StoredPicture>(folder.filePath(QLatin1String(name)), QSize(40, 60), QString());
    };
    for (const Case c : {Case{0.5, 6}, Case{1.0, 12}, Case{0.0, 0}}) {
        printer.SetOversprayMillimetres(c.millimetres);
        const PrintSettings settings = PrintSettingsOf(*printer.Device(), printer);
        ASSERT_EQ(settings.placement.overspray, c.overspray);
        const std::vector<PagePicture> pictures = {{leftHalf, picture("half.png")}, {inside, picture("inside.png")}};
        // Preview and output sizes are equal, so the scale is 1 and any growth in a plan comes
        // from the overspray alone.
        const std::vector<PiecePlan> plans = PlanPieces(pictures, output, output, settings.placement);
        ASSERT_EQ(plans.size(), 2u);
        // Larger by the overspray on the three edges it touches; the part
        // past the paper is cut off, so the content moves out by as much.
        EXPECT_EQ(plans[0].size, leftHalf.size() + QSize(c.overspray, 2 * c.overspray)) << c.millimetres;
        // With 6 pixels the 600 by 1800 half is scaled to 606 by 1812. Its right side lies inside
        // the page, so the width grows once and the height twice, and the crop starts at (6, 6).
        EXPECT_EQ(plans[0].crop.topLeft(), QPoint(c.overspray, c.overspray)) << c.millimetres;
        EXPECT_EQ(plans[0].area, QRect(0, 0, leftHalf.width(), output.height())) << c.millimetres;
        EXPECT_EQ(plans[1].size, inside.size()) << c.millimetres;
        EXPECT_EQ(plans[1].area, inside) << c.millimetres;
    }
}

// The first page of a CUPS raster: its size, where its first pixel lies on
// the sheet, and the darkest of its outermost rows and columns, grey.
struct RasterEdges {
    QSize pixels;
    QPoint origin;
    // The highest grey found there, from 0 for black to 255 for white. It stays -1 when no page
    // could be read to its end, so callers must check for that before comparing.
    int lightestEdge = -1;
};

RasterEdges ReadRasterEdges(const QString& path)
{
    RasterEdges edges;
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (descriptor < 0)
        return edges;
    cups_raster_t* raster = cupsRasterOpen(descriptor, CUPS_RASTER_READ);
    cups_page_header2_t header;
    // Only three bytes per pixel can be averaged below; a raster of another depth leaves the
    // result at its defaults.
    if (raster && cupsRasterReadHeader2(raster, &header) && header.cupsBitsPerPixel == 24) {
        const int dpi = int(header.HWResolution[0]);
        edges.pixels = QSize(int(header.cupsWidth), int(header.cupsHeight));
        // The box is in points from the bottom left corner, as left, bottom, right, top, while the
        // origin counts from the top. On a 432 point sheet a box ending at 423 starts 9 points
        // down, 37 pixels at 300 dpi.
        edges.origin = QPoint(int(header.ImagingBoundingBox[0] * dpi / 72),
                              int((header.PageSize[1] - header.ImagingBoundingBox[3]) * dpi / 72));
        std::vector<uchar> line(header.cupsBytesPerLine);
        const auto grey = [&](int x) { return (line[3 * x] + line[3 * x + 1] + line[3 * x + 2]) / 3; };
        // Every row is read though only the outline counts, because the raster is a stream and the
        // last row comes after all the others.
        for (int y = 0; y < edges.pixels.height(); ++y) {
            if (cupsRasterReadPixels(raster, line.data(), header.cupsBytesPerLine) != header.cupsBytesPerLine) {
                // A row cut short discards what was gathered so far, so half a page cannot pass
                // for an inked one.
                edges.lightestEdge = -1;
                break;
            }
            const bool outermostRow = y == 0 || y == edges.pixels.height() - 1;
            for (int x = 0; x < edges.pixels.width(); ++x)
                if (outermostRow || x == 0 || x == edges.pixels.width() - 1)
                    edges.lightestEdge = std::max(edges.lightestEdge, grey(x));
        }
    }
    // Closing the raster leaves the descriptor open, so that is closed separately, also when no
    // raster could be opened.
    if (raster)
        cupsRasterClose(raster);
    ::close(descriptor);
    return edges;
}

TEST_F(Borderless, ThePrintedSheetIsInkedToItsEdges)
{
    Select(borderless);
    // Must come before Place, so that the panel's rectangle stands for the whole borderless sheet.
    FitPageAfterSetup();
    Place(0, form->Panel1->rect(), SolidPicture(40, 60, red));
    const int before = KeptJobs();
    PrintThePage();
    const QString job = WaitForJob(before);
    ASSERT_FALSE(job.isEmpty()) << "no job kept in " << jobs.toStdString();
    // Split into words so that the whole option has to match, not just the beginning of a longer
    // one.
    EXPECT_TRUE(Options(job).split(QLatin1Char(' ')).contains(QStringLiteral("media=4x6.Borderless")))
        << Options(job).toStdString();
    const RasterEdges edges = ReadRasterEdges(job + QStringLiteral(".ras"));
    EXPECT_EQ(edges.pixels, QSize(1200, 1800));
    EXPECT_EQ(edges.origin, QPoint(0, 0));
    // Red ink on every edge of the paper: no white hairline anywhere.
    EXPECT_GE(edges.lightestEdge, 0);
    // Solid red averages about 76 and white is 255, so 160 leaves room for the filters' colour
    // changes, yet a single bare pixel on the outline fails.
    EXPECT_LT(edges.lightestEdge, 160);
}

TEST_F(Borderless, TheDriversBorderlessOptionIsChosenPerPrinterAndSent)
{
    if (gutenprint.isEmpty())
        GTEST_SKIP() << "skipped: Gutenprint is not installed";
    Select(gutenprint);
    EXPECT_TRUE(printer.HasBorderlessOptionOf(gutenprint));
    EXPECT_FALSE(printer.HasBorderlessOptionOf(borderless));
    // The driver declares every size as the whole sheet: only the option
    // makes one borderless.
    EXPECT_FALSE(printer.Borderless());
    printer.SetResolution(360);
    printer.SetPaper(QStringLiteral("w288h432"));
    printer.SetBorderlessOption(true);
    EXPECT_TRUE(printer.Borderless());
    // The driver's 360 dpi may be finer across than down ("360x180dpi").
    EXPECT_EQ(printer.PageSizePixels(), QSize(qRound(4 * printer.DpiX()), qRound(6 * printer.DpiY())));
    // Kept by queue name like the papers, so switching this printer to borderless leaves the other
    // queues alone.
    EXPECT_EQ(printer.ChosenBorderlessOptions(), (QMap<QString, bool>{{gutenprint, true}}));
    const PrintSettings settings = PrintSettingsOf(*printer.Device(), printer);
    // 0.5 mm at 360 dpi is 7.1 pixels, so 7.
    EXPECT_EQ(settings.placement.overspray, OversprayPixels(0.5, 360));
    EXPECT_TRUE(JobOptionsOf(settings).contains(platform::JobOption{QStringLiteral("StpFullBleed"),
                                                                    QStringLiteral("True")}));

    FitPageAfterSetup();
    Place(0, form->Panel1->rect(), SolidPicture(40, 60, red));
    const int before = KeptJobs();
    PrintThePage();
    const QString job = WaitForJob(before);
    ASSERT_FALSE(job.isEmpty()) << "no job kept in " << jobs.toStdString();
    const QStringList options = Options(job).split(QLatin1Char(' '));
    // The print system takes "True" as a boolean and hands the driver a
    // true boolean by its bare name ("noStpFullBleed" when false).
    EXPECT_TRUE(options.contains(QStringLiteral("StpFullBleed")) || options.contains(QStringLiteral("StpFullBleed=True")))
        << Options(job).toStdString();
    EXPECT_TRUE(options.contains(QStringLiteral("media=w288h432"))) << Options(job).toStdString();

    // Switching it off must also clear the option in the settings, or the next job would still ask
    // the driver for full bleed.
    printer.SetBorderlessOption(false);
    EXPECT_FALSE(printer.Borderless());
    EXPECT_TRUE(PrintSettingsOf(*printer.Device(), printer).borderlessOption.isEmpty());
}

}  // namespace
