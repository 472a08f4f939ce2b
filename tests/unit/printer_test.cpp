// The system's printer as the program sees it. Without an installed printer
// the program prints to a PDF file on the locale's paper.
#include "platform/Printer.h"
#include "tests/support/PlatformDoubles.h"

#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <gtest/gtest.h>

namespace {

// The tests expect the PDF entry to be the only one, so they are skipped where the system lists a
// printer.
class SystemPrinterTest : public ::testing::Test {
protected:
    // Taken when the fixture is built, before a test sets another default locale, and put back in
    // TearDown. Locale and current printer are shared by the whole program and would carry over
    // into later tests.
    QLocale before;
    void SetUp() override
    {
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            GTEST_SKIP() << "printers are installed here";
    }
    void TearDown() override
    {
        QLocale::setDefault(before);
        platform::CurrentPrinter().SetOrientation(platform::PageOrientation::Portrait);
        platform::CurrentPrinter().SetPrinterIndex(-1);
    }
};

TEST_F(SystemPrinterTest, WithoutPrintersThePdfPrinterIsTheDefault)
{
    platform::Printer& printer = platform::CurrentPrinter();
    // -1 asks for the default printer. The index read back is that of the entry found, here 0, and
    // not -1.
    printer.SetPrinterIndex(-1);
    EXPECT_EQ(printer.Printers(), QStringList{platform::PdfPrinterEntry()});
    EXPECT_EQ(printer.PrinterIndex(), 0);
    // The PDF file is laid out at 300 dpi, whatever Qt's device says.
    EXPECT_EQ(printer.DpiX(), 300.0);
    EXPECT_EQ(printer.DpiY(), 300.0);
    EXPECT_EQ(printer.Resolution(), 300);
    EXPECT_EQ(printer.Resolutions(), QList<int>{300});
    // A PDF file has no driver to be told of a resolution or a paper, so both keywords are empty.
    EXPECT_TRUE(printer.ResolutionKeyword().isEmpty());
    EXPECT_TRUE(printer.MediaKeyword().isEmpty());
    ASSERT_NE(printer.Device(), nullptr);
    EXPECT_EQ(printer.Device()->outputFormat(), QPrinter::PdfFormat);
    // The printable area: the paper less the device's margins, measured as
    // exactly as Qt defines them and then rounded to its pixels as a whole.
    const QRectF printable = printer.Device()->pageLayout().paintRect(QPageLayout::Millimeter);
    // Width and height are each rounded once, from millimetres to pixels: 10 mm would be 10 * 300
    // / 25.4 = 118.1, so 118 pixels. Rounding the margins separately could differ by a pixel.
    EXPECT_EQ(printer.PageSizePixels(),
              QSize(qRound(printable.width() * 300 / 25.4), qRound(printable.height() * 300 / 25.4)));
    // A floor of 1900 pixels that holds for both papers: A4 is about 2480 pixels wide at 300 dpi
    // and Letter 2550, before the margins are taken off.
    EXPECT_GT(printer.PageSizePixels().width(), 8 * 300 - 500);
}

TEST_F(SystemPrinterTest, PaperFollowsTheLocale)
{
    platform::Printer& printer = platform::CurrentPrinter();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The printer is selected again after each change of locale, because that is when the paper is
    // chosen.
    printer.SetPrinterIndex(-1);
    EXPECT_EQ(printer.Device()->pageLayout().pageSize().id(), QPageSize::Letter);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    printer.SetPrinterIndex(-1);
    EXPECT_EQ(printer.Device()->pageLayout().pageSize().id(), QPageSize::A4);
    // The sheet as A4 is defined, not Qt's whole points.
    EXPECT_NEAR(printer.SheetPoints().width(), 595.276, 0.001);
    // 297 mm are 297 / 25.4 * 72 = 841.890 points, where Qt's A4 has 842.
    EXPECT_NEAR(printer.SheetPoints().height(), 841.890, 0.001);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    printer.SetPrinterIndex(-1);
    EXPECT_EQ(printer.Device()->pageLayout().pageSize().id(), QPageSize::A4);
}

TEST_F(SystemPrinterTest, LandscapeTurnsThePageAndOutlivesAChangeOfPrinter)
{
    platform::Printer& printer = platform::CurrentPrinter();
    printer.SetPrinterIndex(-1);
    const QSize portrait = printer.PageSizePixels();
    // The sheet must not be square or already lying, or the transposed size below would prove
    // nothing.
    ASSERT_GT(portrait.height(), portrait.width());
    printer.SetOrientation(platform::PageOrientation::Landscape);
    EXPECT_EQ(printer.Orientation(), platform::PageOrientation::Landscape);
    EXPECT_EQ(printer.PageSizePixels(), portrait.transposed());
    // Selecting a printer, even the same one, must keep the orientation.
    printer.SetPrinterIndex(0);
    EXPECT_EQ(printer.Orientation(), platform::PageOrientation::Landscape);
}

TEST(FixedPrinter, StandsInForTheSystemPrinterWhileItLives)
{
    platform::Printer* system = &platform::CurrentPrinter();
    {
        // The size is in inches, followed by the resolution across and down and the names of the
        // printers. While this object lives, CurrentPrinter returns it.
        platform::FixedPrinter fixed(8.0, 10.6, 600, 300, {QStringLiteral("A"), QStringLiteral("B")});
        EXPECT_EQ(&platform::CurrentPrinter(), &fixed);
        // 8.0 * 600 = 4800 across and 10.6 * 300 = 3180 down; the unequal resolutions would show a
        // mix-up of the two axes.
        EXPECT_EQ(fixed.PageSizePixels(), QSize(4800, 3180));
        fixed.SetPrinterIndex(1);
        EXPECT_EQ(fixed.PrinterIndex(), 1);
        fixed.SetPrinterIndex(-1);
        EXPECT_EQ(fixed.PrinterIndex(), 0);
        fixed.SetOrientation(platform::PageOrientation::Landscape);
        EXPECT_EQ(fixed.PageSizePixels(), QSize(3180, 4800));
        // The resolutions turn with the page, so what was 600 across is now 600 down.
        EXPECT_EQ(fixed.DpiX(), 300.0);
        EXPECT_EQ(fixed.DpiY(), 600.0);
    }
    EXPECT_EQ(&platform::CurrentPrinter(), system);
}

}  // namespace
