/*
 * Checks how the temporary folder is chosen, how temporary file names are built, and which
 * leftover files a cleanup deletes. The folder cases pass their own variable lookup to the
 * resolver, so the expected results don't depend on the real environment. The name tests call the
 * builder with a fixed folder and separately bound the number taken from the clock. The cleanup
 * test works on real files in a folder of its own.
 */
#include "controls/TempFolder.h"
#include "platform/ScratchFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <cstring>

namespace {

struct TempFolderCase {
    const char* name;
    QMap<QString, QString> environment;
    QString folder;
    // True only when TEMP or TMP supplied the folder; a folder from TMPDIR or the final /tmp/
    // counts as not found.
    bool found;
};

class TempFolderResolution : public ::testing::TestWithParam<TempFolderCase> {};

TEST_P(TempFolderResolution, FollowsTempThenTmpThenTheSystemFolder)
{
    const TempFolderCase& c = GetParam();
    const TempFolderChoice choice = ResolveTempFolder([&](const char* name) {
        return c.environment.value(QString::fromLatin1(name));  // null when absent
    });
    EXPECT_EQ(choice.Folder, c.folder);
    EXPECT_EQ(choice.Found, c.found);
}

// 256 characters with the leading slash, before any closing slash is added.
const QString tooLong = QStringLiteral("/") + QString(255, QLatin1Char('x'));

INSTANTIATE_TEST_SUITE_P(
    Environment, TempFolderResolution,
    ::testing::Values(
        TempFolderCase{"TempGetsSlash", {{"TEMP", "/var/tmp"}}, "/var/tmp/", true},
        TempFolderCase{"TempKeepsItsSlash", {{"TEMP", "/var/tmp/"}}, "/var/tmp/", true},
        TempFolderCase{"TempBeforeTmp", {{"TEMP", "/a"}, {"TMP", "/b"}}, "/a/", true},
        TempFolderCase{"TmpWhenNoTemp", {{"TMP", "/d/t"}}, "/d/t/", true},
        TempFolderCase{"NamesAreCaseSensitive", {{"temp", "/lower"}, {"TMPDIR", "/sys"}}, "/sys/", false},
        TempFolderCase{"EmptyTempIsUndefined", {{"TEMP", ""}, {"TMP", "/b"}}, "/b/", true},
        TempFolderCase{"OverlongTempIsUndefined", {{"TEMP", tooLong}, {"TMP", "/b"}}, "/b/", true},
        TempFolderCase{"NeitherFallsBackToTmpdir", {{"TMPDIR", "/run/t"}}, "/run/t/", false},
        TempFolderCase{"NothingAtAllGivesTmp", {}, "/tmp/", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MakeTempName, WritesFolderPrefixAndHexNumberOnlyWhenItFits)
{
    TTempFolder folder;
    folder.Folder = QStringLiteral("/t/mp/x/");  // 8 characters
    char buffer[64];
    // The filler shows that a refused call still writes the terminator: without it, a zero at the
    // start could be chance.
    std::memset(buffer, '#', sizeof buffer);

    // 8 + 2 + 8 = 18 is not less than 18: nothing written.
    EXPECT_EQ(folder.MakeTempName(buffer, "zz", 18), 0);
    EXPECT_EQ(buffer[0], '\0');

    const int length = folder.MakeTempName(buffer, "zz", 19);
    // Folder and prefix take 10 characters, and a number up to 32767 is 7FFF in hex, so one to
    // four digits follow.
    ASSERT_GT(length, 10);
    ASSERT_LE(length, 14);
    EXPECT_EQ(std::strncmp(buffer, "/t/mp/x/zz", 10), 0);
    for (int i = 10; i < length; ++i)
        EXPECT_TRUE(std::strchr("0123456789ABCDEF", buffer[i])) << buffer;
}

TEST(MakeTempName, SameSecondGivesSameNumber)
{
    EXPECT_EQ(TempNameNumber(1700000000), TempNameNumber(1700000000));
    // The last value is beyond a signed 32-bit integer, so the range must hold for wide times too.
    for (long long second : {0LL, 1LL, 1700000000LL, 4102444800LL}) {
        const int number = TempNameNumber(second);
        EXPECT_GE(number, 0);
        EXPECT_LE(number, 32767);
    }
}

}  // namespace

// What a run killed while it replaced a file leaves, and only that, goes at
// the next start.
TEST(AbandonedPartialFiles, OnlyHalfWrittenFilesGo)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Only the first two end in 16 hex digits; .zolt.bmp.0123 has four and must stay.
    const QStringList names {QStringLiteral(".zolt.bmp.0123456789abcdef"), QStringLiteral(".orvimg.bmp.fedcba9876543210"),
                             QStringLiteral("zolt.bmp"), QStringLiteral(".zolt.bmp"),
                             QStringLiteral(".zolt.bmp.0123"), QStringLiteral(".orvimg-request")};
    for (const QString& name : names) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(platform::RemoveAbandonedPartialFiles(folder.path()), 2);
    // Without QDir::Hidden the dot files would be missing from the list.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({QStringLiteral(".orvimg-request"), QStringLiteral(".zolt.bmp"),
                           QStringLiteral(".zolt.bmp.0123"), QStringLiteral("zolt.bmp")}));
}
