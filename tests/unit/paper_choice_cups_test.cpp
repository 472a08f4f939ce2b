// One paper choice per printer through the real print and printer setup
// dialogs on a private CUPS server.
#include "cups_server.h"
#include "output/PrintSettings.h"
#include "output_test_support.h"
#include "platform/PrintDialogs.h"
#include "platform/Printer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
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

class PaperChoice : public ::testing::Test {
public:
    static void SetUpTestSuite() { startError = server.Start(); }
    static void TearDownTestSuite() { server.Stop(); }

protected:
    void SetUp() override
    {
        if (server.skipped)
            GTEST_SKIP() << "skipped: " << startError.toStdString();
        ASSERT_TRUE(startError.isEmpty()) << startError.toStdString();
        printer.SetChosenPapers({});
        printer.SetChosenBorderlessOptions({});
        printer.SetChosenResolutions({});
    }

    void TearDown() override { printer.SetPrinterIndex(-1); }

    void Select(const QString& queue)
    {
        const qsizetype index = printer.Printers().indexOf(queue);
        ASSERT_GE(index, 0) << queue.toStdString();
        printer.SetPrinterIndex(static_cast<int>(index));
    }

    platform::Printer& printer = platform::CurrentPrinter();
};

class PaperChosenInSetup : public PaperChoice, public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(PaperChosenInSetup, IsThePrintedPaper)
{
    Select(server.Value(GetParam().first));
    const QString keyword = QLatin1String(GetParam().second);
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

INSTANTIATE_TEST_SUITE_P(Queues, PaperChosenInSetup,
                         ::testing::Values(std::pair{"BORDERLESS_PRINTER", "4x6"},
                                           std::pair{"BORDERLESS_PRINTER", "4x6.Borderless"},
                                           std::pair{"PHOTO_PRINTER", "4x6"}));

}  // namespace
