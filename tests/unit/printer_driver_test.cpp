// What a printer's driver tells: resolution keywords, papers matched by
// their size, and PPD files read through the CUPS client library.
#include "platform/PrinterDriver.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::DriverPaper;
using platform::DriverResolution;

namespace {

// A4 as it is defined, 210 x 297 mm; PPDs give it in whole points.
const QSizeF A4(210 / 25.4 * 72, 297 / 25.4 * 72);

// One figure serves both axes, as "300dpi" gives 300 x 300, while "1440x720dpi" gives the figure
// across before the one down. Both figures must be there and positive, and the unit must be dpi,
// so "118dpcm" and "x600dpi" are turned down whole instead of being read in part.
TEST(ResolutionFromKeyword, OneFigureForBothAxesOrAcrossByDown)
{
    const struct {
        const char* keyword;
        QSize dpi;  // empty: not a resolution in dots per inch
    } cases[] = {
        {"300dpi", {300, 300}},     {"600x600dpi", {600, 600}}, {"1440x720dpi", {1440, 720}},
        {"720x1440dpi", {720, 1440}}, {"118dpcm", {}},          {"High", {}},
        {"dpi", {}},                {"x600dpi", {}},            {"600xdpi", {}},
        {"0dpi", {}},               {"-300dpi", {}},            {"", {}},
    };
    for (const auto& c : cases) {
        const std::optional<QSize> dpi = platform::ResolutionFromKeyword(QString::fromLatin1(c.keyword));
        // A default QSize is -1 x -1, not 0 x 0, and the cases written as {} hold the same value.
        // A parser that returned 0 x 0 for "0dpi" would therefore fail here.
        EXPECT_EQ(dpi.value_or(QSize()), c.dpi) << c.keyword;
    }
}

// The array must hold exactly two positive numbers and be closed by its bracket. Decimals such as
// 600.0 are read as whole dots, and 1e12, which no int can hold, counts as no resolution. Code
// that sets other things beside HWResolution still gives its resolution.
TEST(ResolutionFromCode, TheResolutionTheDriversCodeSets)
{
    const struct {
        const char* code;
        QSize dpi;  // empty: the code sets none
    } cases[] = {
        {"<</HWResolution[720 360]>>setpagedevice", {720, 360}},
        {"<</HWResolution[ 1440 1440 ]/cupsCompression 7>>setpagedevice", {1440, 1440}},
        {"<</HWResolution[600.0 600.0]>>setpagedevice", {600, 600}},
        {"<</cupsCompression 2>>setpagedevice", {}},
        {"<</HWResolution[300]>>setpagedevice", {}},
        {"<</HWResolution[300 300 300]>>setpagedevice", {}},
        {"<</HWResolution[0 300]>>setpagedevice", {}},
        {"<</HWResolution[-300 300]>>setpagedevice", {}},
        {"<</HWResolution[1e12 300]>>setpagedevice", {}},
        {"<</HWResolution[nan 300]>>setpagedevice", {}},
        {"<</HWResolution[fine 300]>>setpagedevice", {}},
        {"<</HWResolution[300 300", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::ResolutionFromCode(QString::fromLatin1(c.code)).value_or(QSize()), c.dpi) << c.code;
}

// A name from the driver wins over any figure: "Automatic" is shown although the choice prints at
// 720 x 360 and its keyword says 361x360dpi.
TEST(ResolutionText, TheDriversNameElseItsFigure)
{
    EXPECT_EQ(platform::ResolutionText({{720, 360}, QStringLiteral("361x360dpi"), QStringLiteral("Automatic")}),
              QStringLiteral("Automatic"));
    // The third member is left out and so is an empty string, which brings in the figure. Equal
    // axes are written once, as "600 dpi", and unequal ones as across by down.
    EXPECT_EQ(platform::ResolutionText({{600, 600}, QStringLiteral("600dpi")}), QStringLiteral("600 dpi"));
    EXPECT_EQ(platform::ResolutionText({{1440, 720}, QStringLiteral("1440x720dpi")}), QStringLiteral("1440 x 720 dpi"));
}

// The page's pixels are its own measure rounded, wherever it lies on the
// sheet: one paper is always as many pixels.
TEST(PagePixels, TheMeasureInPointsRoundedToPixelsAsAWhole)
{
    // The size is scaled and rounded by itself, apart from the corner: 559 pt at 300 dpi is
    // 2329.17, so 2329 pixels. With the corner at 18.1, rounding both edges instead would give
    // 2405 - 75 = 2330, which is what the odd corner case catches. An infinite or NaN measure ends
    // as an empty rectangle at the origin.
    const struct {
        const char* name;
        QRectF points;
        // The axes are scaled separately: at 1440 by 720 dpi, 288 pt across become 5760 pixels and
        // 432 pt down become 4320.
        double dpiX;
        double dpiY;
        QRect pixels;
    } cases[] = {
        {"borderless A4 as measured in millimetres", {0, 0, 595.28, 841.89}, 720, 720, {0, 0, 5953, 8419}},
        {"borderless A4 in whole points", {0, 0, 595, 842}, 720, 720, {0, 0, 5950, 8420}},
        {"A4 less margins", {18, 18, 559, 806}, 300, 300, {75, 75, 2329, 3358}},
        {"odd corner, same size", {18.1, 17.9, 559, 806}, 300, 300, {75, 75, 2329, 3358}},
        {"finer across", {0, 0, 288, 432}, 1440, 720, {0, 0, 5760, 4320}},
        {"no measure", {0, 0, qInf(), qQNaN()}, 300, 300, {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::PagePixels(c.points, c.dpiX, c.dpiY), c.pixels) << c.name;
}

// The second argument is the upright sheet, which is needed to find the right margin: 288 - (9 +
// 270) = 9 becomes the new top. The old top, 18, becomes the new left, and width and height change
// places.
TEST(LandscapePage, AQuarterTurnAnticlockwise)
{
    // 9 pt from the left, 18 from the top and 9 from the right of a 4 x 6 in
    // sheet: turned, 18 from the left and 9 from the top.
    EXPECT_EQ(platform::LandscapePage(QRectF(9, 18, 270, 396), QSizeF(288, 432)), QRectF(18, 9, 396, 270));
    // A page that fills the sheet has no margins to move, so it stays at the origin and only its
    // sides are swapped.
    EXPECT_EQ(platform::LandscapePage(QRectF(0, 0, 288, 432), QSizeF(288, 432)), QRectF(0, 0, 432, 288));
}

// A4 at 595.28 x 841.89 is 0.28 and 0.11 pt off the driver's whole points and still matches, while
// 597 is 2 pt off and does not. 432 x 288 finds the 4x6 paper lying on its side.
TEST(PaperKeyword, MatchesBySizeEitherWayRoundWithinAPoint)
{
    // Only keyword and size are filled in; the other members keep their defaults, so a match can
    // rest on nothing but those two.
    const QList<DriverPaper> papers = {{QStringLiteral("Letter"), {612, 792}},
                                       {QStringLiteral("A4"), {595, 842}},
                                       {QStringLiteral("4x6"), {288, 432}}};
    const struct {
        QSizeF points;
        const char* keyword;
    } cases[] = {
        {{612, 792}, "Letter"},         {{595.28, 841.89}, "A4"},  // A4 as Qt measures it
        {{432, 288}, "4x6"},            {{612, 1008}, ""},          // Legal: not offered
        {{597, 842}, ""},
    };
    // No match is expected as an empty string. Qt compares a null and an empty QString as equal,
    // so either one passes.
    for (const auto& c : cases)
        EXPECT_EQ(platform::PaperKeyword(papers, c.points), QString::fromLatin1(c.keyword))
            << c.points.width() << "x" << c.points.height();
}

// The size comes in points and the name carries the paper's own unit: 612 / 72 = 8.5 in for
// Letter, but millimetres for A4, whose fractional points must still come out as 210 x 297.
TEST(StandardMediaName, NamesThePaperAsIppDoes)
{
    EXPECT_EQ(platform::StandardMediaName({612, 792}), QStringLiteral("na_letter_8.5x11in"));
    EXPECT_EQ(platform::StandardMediaName({595.28, 841.89}), QStringLiteral("iso_a4_210x297mm"));
}

// Supplies a small PPD with two papers, Letter and A4, to which a test adds the option it is
// about. GoogleTest builds a new fixture for each test, so each has its own folder, removed with
// the fixture.
class PpdFile : public ::testing::Test {
protected:
    QTemporaryDir folder;

    // Returns the path of a finished file: the QFile is destroyed on return, which flushes and
    // closes it before the caller can read it. Each call writes the same path, so an earlier
    // result of Write in the same test is replaced.
    QString Write(const QByteArray& body)
    {
        const QString path = folder.filePath(QStringLiteral("printer.ppd"));
        QFile file(path);
        // EXPECT is used because the ASSERT macros return without a value and do not compile in a
        // function that returns a QString.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // ImageableArea lists left, bottom, right and top, measured up from the sheet's lower
        // edge. The sizes here are whole points, which matters to what the tests expect of A4.
        file.write("*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*LanguageVersion: English\n"
                   "*LanguageEncoding: ISOLatin1\n*Manufacturer: \"Test\"\n*ModelName: \"Test\"\n"
                   "*NickName: \"Test\"\n*PCFileName: \"TEST.PPD\"\n*Product: \"(Test)\"\n"
                   "*PSVersion: \"(3010) 0\"\n*ColorDevice: True\n*DefaultColorSpace: RGB\n"
                   "*OpenUI *PageSize/Media Size: PickOne\n*DefaultPageSize: Letter\n"
                   "*PageSize Letter/US Letter: \"\"\n*PageSize A4/A4: \"\"\n*CloseUI: *PageSize\n"
                   "*DefaultPageRegion: Letter\n*DefaultImageableArea: Letter\n"
                   "*ImageableArea Letter: \"18 36 594 756\"\n*ImageableArea A4: \"18 36 577 806\"\n"
                   "*DefaultPaperDimension: Letter\n*PaperDimension Letter: \"612 792\"\n"
                   "*PaperDimension A4: \"595 842\"\n");
        // The body follows a header that says nothing of resolution, so an empty body gives a PPD
        // that is still readable but names none.
        file.write(body);
        return path;
    }
};

// The choices are sorted by dots across whatever their order in the file: 720, 300, 600 comes out
// as 300, 600, 720. The default is an index into that sorted list. A default without any choices
// becomes the single entry, and a file that names no resolution gets 300 x 300 with an empty
// keyword.
TEST_F(PpdFile, ResolutionsInAscendingOrderWithTheirKeywordsAndTheDefault)
{
    const struct {
        const char* name;
        QByteArray resolutionOption;
        QList<int> across;
        QString defaultKeyword;
        QSize defaultDpi;
    } cases[] = {
        {"choices", "*OpenUI *Resolution: PickOne\n*DefaultResolution: 600dpi\n*Resolution 720dpi: \"\"\n"
                    "*Resolution 300dpi: \"\"\n*Resolution 600dpi: \"\"\n*CloseUI: *Resolution\n",
         {300, 600, 720}, QStringLiteral("600dpi"), {600, 600}},
        {"across by down", "*OpenUI *Resolution: PickOne\n*DefaultResolution: 1440x720dpi\n"
                           "*Resolution 360x360dpi: \"\"\n*Resolution 1440x720dpi: \"\"\n*CloseUI: *Resolution\n",
         {360, 1440}, QStringLiteral("1440x720dpi"), {1440, 720}},
        // Two choices of the same figure across: both are offered.
        {"same across", "*OpenUI *Resolution: PickOne\n*DefaultResolution: 720x1440dpi\n"
                        "*Resolution 720x720dpi: \"\"\n*Resolution 720x1440dpi: \"\"\n*CloseUI: *Resolution\n",
         {720, 720}, QStringLiteral("720x1440dpi"), {720, 1440}},
        {"default only", "*DefaultResolution: 600dpi\n", {600}, QStringLiteral("600dpi"), {600, 600}},
        {"none", "", {300}, QString(), {300, 300}},
    };
    for (const auto& c : cases) {
        const std::optional<platform::PrinterDriver> driver = platform::ReadPpdFile(Write(c.resolutionOption));
        // Stops the test before an empty optional is dereferenced below.
        ASSERT_TRUE(driver) << c.name;
        EXPECT_TRUE(driver->hasPpd);
        QList<int> across;
        for (const DriverResolution& resolution : driver->resolutions)
            across.append(resolution.dpi.width());
        EXPECT_EQ(across, c.across) << c.name;
        const DriverResolution& standard = driver->resolutions.at(driver->defaultResolution);
        EXPECT_EQ(standard.keyword, c.defaultKeyword) << c.name;
        EXPECT_EQ(standard.dpi, c.defaultDpi) << c.name;
        // The printable area is expected from the top down: Letter's top margin is 792 - 756 = 36.
        // A4 comes back at its exact size, not the file's 595 x 842, and keeps its margins: 595 -
        // 577 = 18 on the right is taken off the exact width.
        EXPECT_EQ(driver->papers, (QList<DriverPaper>{{QStringLiteral("Letter"), {612, 792}, QStringLiteral("US Letter"), false,
                                                       QRectF(QPointF(18, 36), QPointF(594, 756))},
                                                      {QStringLiteral("A4"), A4, QStringLiteral("A4"), false,
                                                       QRectF(QPointF(18, 36), QPointF(A4.width() - 18, A4.height() - 36))}}))
            << c.name;
    }
}

// All of a driver's choices, as Gutenprint names them: its keywords'
// figures are not what it prints at, its code is.
TEST_F(PpdFile, EveryResolutionWithTheDriversNameAndTheResolutionItsCodeSets)
{
    // The code beats the keyword, so 361x360dpi counts as 720 x 360. The 600dpi choice has empty
    // code and no name, so its keyword gives the figure and its text stays empty.
    const std::optional<platform::PrinterDriver> driver = platform::ReadPpdFile(
        Write("*OpenUI *Resolution/Resolution: PickOne\n*DefaultResolution: 361x360dpi\n"
              "*Resolution 361x360dpi/Automatic: \"<</HWResolution[720 360]>>setpagedevice\"\n"
              "*Resolution 360x180dpi/360 x 180 DPI Draft: \"<</HWResolution[360 180]>>setpagedevice\"\n"
              "*Resolution 360dpi/360 DPI: \"<</HWResolution[360 360]>>setpagedevice\"\n"
              "*Resolution 720x360dpi/720 x 360 DPI: \"<</HWResolution[720 360]>>setpagedevice\"\n"
              "*Resolution 1441x720dpi/1440 x 1440 DPI: \"<</HWResolution[1440 1440]>>setpagedevice\"\n"
              "*Resolution 600dpi: \"\"\n"
              "*CloseUI: *Resolution\n"));
    ASSERT_TRUE(driver);
    // Two entries print at 720 x 360 and both stay, since each is a separate choice of the driver.
    // Entries with the same figure across stand here in the order the file lists them.
    const QList<DriverResolution> expected = {
        {{360, 180}, QStringLiteral("360x180dpi"), QStringLiteral("360 x 180 DPI Draft")},
        {{360, 360}, QStringLiteral("360dpi"), QStringLiteral("360 DPI")},
        {{600, 600}, QStringLiteral("600dpi"), QString()},
        {{720, 360}, QStringLiteral("361x360dpi"), QStringLiteral("Automatic")},
        {{720, 360}, QStringLiteral("720x360dpi"), QStringLiteral("720 x 360 DPI")},
        {{1440, 1440}, QStringLiteral("1441x720dpi"), QStringLiteral("1440 x 1440 DPI")},
    };
    EXPECT_EQ(driver->resolutions, expected);
    // The default has to be found by keyword: its resolution, 720 x 360, would fit two entries.
    EXPECT_EQ(driver->resolutions.at(driver->defaultResolution).keyword, QStringLiteral("361x360dpi"));
}

// A driver that measures its paper in fractions of a point (as CUPS writes
// the PPD of a driverless printer) gives the page those fractions.
TEST_F(PpdFile, APaperInFractionsOfAPointKeepsThem)
{
    // Written without the fixture's Write, whose header already declares an A4 in whole points.
    const QString path = folder.filePath(QStringLiteral("fractions.ppd"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*LanguageVersion: English\n"
               "*LanguageEncoding: ISOLatin1\n*ModelName: \"Test\"\n*NickName: \"Test\"\n"
               "*PCFileName: \"TEST.PPD\"\n*OpenUI *PageSize: PickOne\n*DefaultPageSize: A4.Borderless\n"
               "*PageSize A4/A4: \"\"\n*PageSize A4.Borderless/A4 (Borderless): \"\"\n*CloseUI: *PageSize\n"
               "*ImageableArea A4: \"8.5 8.5 586.78 833.39\"\n*ImageableArea A4.Borderless: \"0 0 595.28 841.89\"\n"
               "*PaperDimension A4: \"595.28 841.89\"\n*PaperDimension A4.Borderless: \"595.28 841.89\"\n");
    // The QFile lives to the end of the test, so it must be closed by hand for the text to be on
    // disk when the driver is read.
    file.close();
    const std::optional<platform::PrinterDriver> driver = platform::ReadPpdFile(path);
    ASSERT_TRUE(driver);
    ASSERT_EQ(driver->papers.size(), 2);
    // Papers keep the order of the PageSize choices, so the borderless one is second even though
    // it is the default.
    const DriverPaper& borderless = driver->papers.at(1);
    EXPECT_TRUE(borderless.borderless);
    EXPECT_NEAR(borderless.points.width(), 595.28, 0.01);
    EXPECT_NEAR(borderless.points.height(), 841.89, 0.01);
    // 595.28 pt at 720 dpi is 5952.8, so 5953 pixels; a paper cut to 595 pt would give 5950 and
    // leave a strip uncovered.
    EXPECT_EQ(platform::PagePixels(borderless.printable, 720, 720), QRect(0, 0, 5953, 8419));
    const DriverPaper& plain = driver->papers.at(0);
    EXPECT_FALSE(plain.borderless);
    EXPECT_NEAR(plain.printable.left(), 8.5, 0.01);
    // The file measures 833.39 up from the bottom, so the distance from the top is the height less
    // that, 8.5 pt.
    EXPECT_NEAR(plain.printable.top(), 841.89 - 833.39, 0.01);
    EXPECT_NEAR(plain.printable.width(), 586.78 - 8.5, 0.01);
}

TEST_F(PpdFile, AFileThatIsNoPpdGivesNothing)
{
    const QString path = folder.filePath(QStringLiteral("notes.ppd"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("shopping list\n");
    // Without the close, the text could still be in the buffer and the reader would meet an empty
    // file instead of one with the wrong content.
    file.close();
    EXPECT_FALSE(platform::ReadPpdFile(path));
    // A path with no file gives the same empty optional as a file of the wrong kind; neither
    // yields a driver with default values.
    EXPECT_FALSE(platform::ReadPpdFile(folder.filePath(QStringLiteral("missing.ppd"))));
}

}  // namespace
