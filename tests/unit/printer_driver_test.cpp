// What a printer's driver tells: resolution keywords, papers matched by
// their size, and PPD files read through the CUPS client library.
#include "platform/PrinterDriver.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::DriverPaper;
using platform::DriverResolution;

namespace {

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
        EXPECT_EQ(dpi.value_or(QSize()), c.dpi) << c.keyword;
    }
}

TEST(PaperKeyword, MatchesBySizeEitherWayRoundWithinAPoint)
{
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
    for (const auto& c : cases)
        EXPECT_EQ(platform::PaperKeyword(papers, c.points), QString::fromLatin1(c.keyword))
            << c.points.width() << "x" << c.points.height();
}

TEST(StandardMediaName, NamesThePaperAsIppDoes)
{
    EXPECT_EQ(platform::StandardMediaName({612, 792}), QStringLiteral("na_letter_8.5x11in"));
    EXPECT_EQ(platform::StandardMediaName({595.28, 841.89}), QStringLiteral("iso_a4_210x297mm"));
}

class PpdFile : public ::testing::Test {
protected:
    QTemporaryDir folder;

    QString Write(const QByteArray& body)
    {
        const QString path = folder.filePath(QStringLiteral("printer.ppd"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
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
        file.write(body);
        return path;
    }
};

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
        ASSERT_TRUE(driver) << c.name;
        EXPECT_TRUE(driver->hasPpd);
        QList<int> across;
        for (const DriverResolution& resolution : driver->resolutions)
            across.append(resolution.dpi.width());
        EXPECT_EQ(across, c.across) << c.name;
        const DriverResolution& standard = driver->resolutions.at(driver->defaultResolution);
        EXPECT_EQ(standard.keyword, c.defaultKeyword) << c.name;
        EXPECT_EQ(standard.dpi, c.defaultDpi) << c.name;
        EXPECT_EQ(driver->papers, (QList<DriverPaper>{{QStringLiteral("Letter"), {612, 792}, QStringLiteral("US Letter"), false,
                                                       QRectF(QPointF(18, 36), QPointF(594, 756))},
                                                      {QStringLiteral("A4"), {595, 842}, QStringLiteral("A4"), false,
                                                       QRectF(QPointF(18, 36), QPointF(577, 806))}}))
            << c.name;
    }
}

TEST_F(PpdFile, AFileThatIsNoPpdGivesNothing)
{
    const QString path = folder.filePath(QStringLiteral("notes.ppd"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("shopping list\n");
    file.close();
    EXPECT_FALSE(platform::ReadPpdFile(path));
    EXPECT_FALSE(platform::ReadPpdFile(folder.filePath(QStringLiteral("missing.ppd"))));
}

}  // namespace
