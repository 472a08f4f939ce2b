// The graphics library's scanning through SANE's own "test" backend: a page
// scanned into a file that converts, a scan that delivers nothing removing
// the file, Cancel, and the scanner chooser keeping the user's choice.
#include "orvimg/orvimg.h"
#include "tests/unit/orvimg_test_support.h"

#include <QListWidget>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>

using namespace orvimg_test;

namespace {

class OrvimgScan : public ::testing::Test {
protected:
    // SANE reads where its configuration lies once per process, so the
    // folder is set once and each test rewrites the files in it.
    static void SetUpTestSuite()
    {
        configuration = new QTemporaryDir;
        userSettings = new QTemporaryDir;
        qputenv("SANE_CONFIG_DIR", configuration->path().toUtf8());
        qputenv("XDG_CONFIG_HOME", userSettings->path().toUtf8());
    }

    static void TearDownTestSuite()
    {
        delete configuration;
        delete userSettings;
    }

    // The test backend's two virtual scanners, "test:0" and "test:1", with
    // extra settings for this test.
    static void offerTestScanners(const QByteArray& extraSettings = {})
    {
        ASSERT_TRUE(writeFile(configuration->filePath("dll.conf"), "test\n"));
        ASSERT_TRUE(writeFile(configuration->filePath("test.conf"),
                              "number_of_devices 2\n"
                              "test-picture \"Color pattern\"\n"
                              + extraSettings));
    }

    static void offerNoScanner()
    {
        ASSERT_TRUE(writeFile(configuration->filePath("dll.conf"), ""));
    }

    QString path(const QString& name) const { return folder.filePath(name); }

    static QTemporaryDir* configuration;
    static QTemporaryDir* userSettings;
    QTemporaryDir folder;
};

QTemporaryDir* OrvimgScan::configuration = nullptr;
QTemporaryDir* OrvimgScan::userSettings = nullptr;

int acquire(const QString& destination)
{
    return _AcquireImage(0, destination.toUtf8().constData());
}

TEST_F(OrvimgScan, ScansAPageIntoAPictureThatConverts)
{
    offerTestScanners();
    ASSERT_TRUE(writeFile(path("zolt.bmp"), "previous picture"));

    ASSERT_EQ(acquire(path("zolt.bmp")), 1);
    // The test scanner's default area, 80 x 100 mm, in colour at 300 dpi.
    char buffer[1024] = {};
    ASSERT_EQ(_ConvertPicture(path("zolt.bmp").toUtf8().constData(), path("placed.bmp").toUtf8().constData(),
                              buffer, 3, 0),
              1);
    const QImage page = expectBitmap(path("placed.bmp"), 944, 1181);
    EXPECT_FALSE(page.isGrayscale());
    EXPECT_EQ(entriesOf(folder.path()), (QStringList {"placed.bmp", "zolt.bmp"}));
}

TEST_F(OrvimgScan, RemovesTheFileWhenNoScannerIsFound)
{
    offerNoScanner();
    ASSERT_TRUE(writeFile(path("zolt.bmp"), "previous picture"));
    DialogAnswerer answerer([](QWidget* dialog) { dialog->close(); });

    EXPECT_EQ(acquire(path("zolt.bmp")), 0);
    EXPECT_EQ(answerer.seenDialog(), QStringLiteral("QMessageBox"));
    EXPECT_FALSE(QFile::exists(path("zolt.bmp")));
}

TEST_F(OrvimgScan, RemovesTheFileWhenTheUserCancels)
{
    // A pause after every piece of the page: the scan would take about five
    // seconds, so Cancel comes in the middle.
    offerTestScanners("read-delay true\nread-delay-duration 100000\n");
    ASSERT_TRUE(writeFile(path("zolt.bmp"), "previous picture"));
    DialogAnswerer answerer([](QWidget* dialog) {
        if (auto* cancel = dialog->findChild<QPushButton*>())
            QTimer::singleShot(100, cancel, &QPushButton::click);
    });

    EXPECT_EQ(acquire(path("zolt.bmp")), 0);
    EXPECT_EQ(answerer.seenDialog(), QStringLiteral("QProgressDialog"));
    EXPECT_FALSE(QFile::exists(path("zolt.bmp")));
    EXPECT_TRUE(entriesOf(folder.path()).isEmpty());
}

TEST_F(OrvimgScan, ChooserKeepsTheChoiceForTheNextTime)
{
    offerTestScanners();
    DialogAnswerer choose([](QWidget* dialog) {
        auto* list = dialog->findChild<QListWidget*>();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 2);
        list->setCurrentRow(1);
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(_ChooseDevice(0), 1);

    // Shown again, the chooser has the kept choice selected; Cancel keeps it.
    QString selected;
    DialogAnswerer look([&selected](QWidget* dialog) {
        auto* list = dialog->findChild<QListWidget*>();
        if (list && list->currentItem())
            selected = list->currentItem()->data(Qt::UserRole).toString();
        static_cast<QDialog*>(dialog)->reject();
    });
    EXPECT_EQ(_ChooseDevice(0), 0);
    EXPECT_EQ(selected, QStringLiteral("test:1"));

    // The chosen scanner serves the scan.
    ASSERT_EQ(acquire(path("zolt.bmp")), 1);
    EXPECT_TRUE(QFile::exists(path("zolt.bmp")));
}

TEST_F(OrvimgScan, ChooserTellsWhenNoScannerIsFound)
{
    offerNoScanner();
    DialogAnswerer answerer([](QWidget* dialog) { dialog->close(); });
    EXPECT_EQ(_ChooseDevice(0), 0);
    EXPECT_EQ(answerer.seenDialog(), QStringLiteral("QMessageBox"));
}

} // namespace
