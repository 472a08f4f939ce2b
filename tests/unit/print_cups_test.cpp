// Printing through a real print queue: a private CUPS server with a PDF
// printer takes the page, cups-pdf writes it out, and poppler turns it back
// into pixels to see where each picture stands.
#include "job_waiting.h"
#include "output/MapSlotToOutput.h"
#include "output_test_support.h"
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

// Runs a command of the CUPS client against the private server.
bool RunCups(const QString& program, const QStringList& arguments)
{
    // Administration commands live in sbin, which PATH may lack.
    QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(program, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    QProcess process;
    process.start(path, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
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

    static std::set<QString> PdfFiles()
    {
        const QStringList names = QDir(pdfFolder).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        return {names.begin(), names.end()};
    }

    // The file cups-pdf writes for the next job, once it is complete.
    static QString WaitForNewPdf(const std::set<QString>& before)
    {
        QDeadlineTimer deadline(120000);
        while (!deadline.hasExpired()) {
            for (const QString& name : PdfFiles()) {
                const QString path = QDir(pdfFolder).filePath(name);
                if (!before.count(name) && PdfPageCount(path) == 1)
                    return path;
            }
            QThread::msleep(200);
        }
        return QString();
    }

    static inline QTemporaryDir* serverFolder = nullptr;
    static inline QString skipReason;
    static inline QString setupError;
    static inline QString printerName;
    static inline QString pdfFolder;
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
    QRect everything;
    for (const auto& [frame, colour] : {std::pair{redFrame, red}, std::pair{blueFrame, blue}}) {
        // The preview as the window fitted it to the PDF printer's page.
        const QRect expected = MapSlotToOutput(frame, form->Panel1->width(), form->Panel1->height(),
                                               printable.width(), printable.height())
                                   .toRect()
                                   .translated(printable.topLeft());
        const QRect window = expected.adjusted(-Margin, -Margin, Margin, Margin);
        const QImage part = PdfPage(pdf, dpi, window);
        ASSERT_FALSE(part.isNull());
        const QRect found = BoundsOf(part, colour, 60).translated(window.topLeft());
        EXPECT_NEAR(found.left(), expected.left(), 3) << colour.name().toStdString();
        EXPECT_NEAR(found.top(), expected.top(), 3) << colour.name().toStdString();
        EXPECT_NEAR(found.right(), expected.right(), 3) << colour.name().toStdString();
        EXPECT_NEAR(found.bottom(), expected.bottom(), 3) << colour.name().toStdString();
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

}  // namespace
