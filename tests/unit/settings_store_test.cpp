// The settings file: defaults, reading numbers from text, a round trip, bad
// and unreadable files.
#include "app/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <ostream>

// GoogleTest finds this overload through the namespace of its argument. QString is a global type,
// so the function must stay outside the unnamed namespace below; there the lookup would miss it
// and failures would not show the text in this form.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

// GoogleTest builds a new fixture for each test, so every test starts with an empty folder and no
// settings file until it calls Write() or saves through a QSettings of its own.
struct SettingsFile : ::testing::Test {
    QTemporaryDir folder;
    // Built from folder, so it must stay declared after it: members are initialised in the order
    // of their declaration.
    QString path = folder.filePath(QStringLiteral("Orvane.ini"));

    // Replaces the whole content, as WriteOnly alone truncates in QFile. The file is closed on
    // return, so a Load() that follows sees all of it. A failed ASSERT_TRUE leaves only this
    // function; the calling test goes on.
    void Write(const QByteArray& content)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Gives the raw bytes on disk, for checks on key names and number forms that loading would
    // hide. A file that cannot be opened reads as empty.
    QByteArray Read()
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Opens a new QSettings for each call, so the values come by way of the file and not from the
    // store object that a test saved with.
    settings::StoredSettings Load()
    {
        QSettings store(path, QSettings::IniFormat);
        return settings::LoadSettings(store);
    }
};

// Covers only the fields listed here. The defaults of others, such as cutMarks, renderingIntent
// and oversprayMillimetres, are checked in the tests of those fields.
void ExpectDefaults(const settings::StoredSettings& values)
{
    EXPECT_EQ(values.windowLeft, 20);
    EXPECT_EQ(values.windowTop, 10);
    EXPECT_FALSE(values.millimetres);
    EXPECT_TRUE(values.gridShown);
    EXPECT_EQ(values.openFolder, QString());
    EXPECT_EQ(values.saveFolder, QString());
    EXPECT_FALSE(values.landscape);
    EXPECT_EQ(values.printerName, QString());
}

TEST(IntegerFromText, DecimalHexadecimalOrTheFallback)
{
    // The fallback 99 is the result of no valid row, so it cannot be mistaken for a number that
    // was read. 0x1F is 16 + 15 = 31. The lowest int is written as -2147483647 - 1 because
    // 2147483648 does not fit an int literal. 0x100000000 is 2 to the power 32: cut to 32 bits it
    // would pass as 0, so the range has to be checked before narrowing.
    const struct {
        const char* text;
        int expected;
    } cases[] = {
        {"0", 0},
        {"42", 42},
        {"-17", -17},
        {"+5", 5},
        {"0x1F", 31},
        {"0XfF", 255},
        {"-0x10", -16},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        // Not a number: the fallback.
        {"", 99},
        {"x", 99},
        {"0x", 99},
        {"12abc", 99},
        {"1.5", 99},
        {"- 3", 99},
        {"2147483648", 99},
        {"0x100000000", 99},
        {"99999999999999999999999", 99},
    };
    for (const auto& c : cases)
        EXPECT_EQ(settings::IntegerFromText(QString::fromLatin1(c.text), 99), c.expected) << c.text;
}

TEST_F(SettingsFile, MissingFileGivesTheDefaults)
{
    ExpectDefaults(Load());
}

TEST_F(SettingsFile, OtherSectionsAreNotOurs)
{
    // WindowLeft and Metric are keys the loader does know, but only under [ZolletaBrush]. Here the
    // left edge must stay 20 and not become 300.
    Write("[OtherProgram]\nWindowLeft=300\nMetric=1\n");
    ExpectDefaults(Load());
}

TEST_F(SettingsFile, RoundTripStoresEveryValueAsText)
{
    settings::StoredSettings values;
    // Each value that is compared after loading differs from its default, so a loader that skipped
    // a key would be noticed.
    values.windowLeft = -40;
    values.windowTop = 3000;
    values.millimetres = true;
    values.gridShown = false;
    // QSettings reads an unquoted comma in an INI value as a separator in a list, and the folder
    // below has a letter outside ASCII. Both must come back as one unchanged string.
    values.openFolder = QStringLiteral("/home/ann/Pictures, old");
    values.saveFolder = QStringLiteral("/home/ann/Bilder/Ära");
    values.landscape = true;
    values.printerIndex = 2;
    values.printerName = QStringLiteral("Office Laser");
    values.program = QStringLiteral("/opt/zolleta/zolleta");
    {
        // The inner block ends the store before the file is read: QSettings may hold changes back,
        // and writes them at the latest in its destructor.
        QSettings store(path, QSettings::IniFormat);
        EXPECT_TRUE(settings::SaveSettings(store, values));
    }

    const settings::StoredSettings loaded = Load();
    EXPECT_EQ(loaded.windowLeft, -40);
    EXPECT_EQ(loaded.windowTop, 3000);
    EXPECT_TRUE(loaded.millimetres);
    EXPECT_FALSE(loaded.gridShown);
    EXPECT_EQ(loaded.openFolder, values.openFolder);
    EXPECT_EQ(loaded.saveFolder, values.saveFolder);
    EXPECT_TRUE(loaded.landscape);
    EXPECT_EQ(loaded.printerName, values.printerName);

    // The comparison above would still pass if a key were renamed in both loading and saving,
    // though files already on users' disks would then lose that value. So the text itself is
    // checked too.
    const QString file = QString::fromUtf8(Read());
    EXPECT_TRUE(file.contains(QStringLiteral("[ZolletaBrush]")));
    // Flags are stored as 0 or 1: millimetres becomes Metric=1 and the hidden grid Grid=0.
    // printerIndex and program are checked only here, not in the loaded values.
    for (const char* line : {"WindowLeft=-40", "WindowTop=3000", "Metric=1", "Grid=0",
                             "PrinterOrient=1", "Printer=2", "PrinterName=Office Laser",
                             "Program=/opt/zolleta/zolleta"})
        EXPECT_TRUE(file.contains(QLatin1String(line))) << line << "\n" << file.toStdString();
    // Numbers are plain text, never Qt's typed forms.
    EXPECT_FALSE(file.contains(QLatin1String("@Variant")));
}

TEST_F(SettingsFile, RecentLayoutsKeepTheirOrderAndAShorterListLeavesNoOldOne)
{
    settings::StoredSettings values;
    // The comma in the first name would split it in two if the value were stored unquoted.
    values.recentLayouts = {QStringLiteral("/home/ann/Tom, Jerry.zolleta"), QStringLiteral("/b.zolleta"),
                            QStringLiteral("/c.zolleta")};
    {
        QSettings store(path, QSettings::IniFormat);
        ASSERT_TRUE(settings::SaveSettings(store, values));
    }
    EXPECT_EQ(Load().recentLayouts, values.recentLayouts);

    // The second save opens a file that still holds three entries. Setting a value in QSettings
    // touches that key alone, so the saver has to remove the keys beyond the new length itself.
    values.recentLayouts = {QStringLiteral("/c.zolleta")};
    {
        QSettings store(path, QSettings::IniFormat);
        ASSERT_TRUE(settings::SaveSettings(store, values));
    }
    EXPECT_EQ(Load().recentLayouts, values.recentLayouts);
    EXPECT_FALSE(QString::fromUtf8(Read()).contains(QLatin1String("RecentLayout2")));
}

TEST_F(SettingsFile, ResolutionPerPrinterAndSharpeningSurviveAndADroppedPrinterLeavesNoKey)
{
    settings::StoredSettings values;
    values.paperChoices[QStringLiteral("ZolletaPhoto")].resolution = QStringLiteral("720dpi");
    values.paperChoices[QStringLiteral("Office_Laser")].resolution = QStringLiteral("300");
    values.outputSharpening = 2;
    {
        QSettings store(path, QSettings::IniFormat);
        ASSERT_TRUE(settings::SaveSettings(store, values));
    }
    settings::StoredSettings loaded = Load();
    EXPECT_EQ(loaded.paperChoices, values.paperChoices);
    EXPECT_EQ(loaded.outputSharpening, 2);
    // QSettings writes the slash between a group and a key as a backslash in an INI file, so this
    // line is the key PrinterResolution/ZolletaPhoto.
    EXPECT_TRUE(Read().contains("PrinterResolution\\ZolletaPhoto=720dpi")) << Read().toStdString();
    EXPECT_TRUE(Read().contains("OutputSharpening=2")) << Read().toStdString();

    // Searching the file for the bare printer name covers every key that carries it, not only the
    // resolution.
    values.paperChoices.remove(QStringLiteral("Office_Laser"));
    {
        QSettings store(path, QSettings::IniFormat);
        ASSERT_TRUE(settings::SaveSettings(store, values));
    }
    EXPECT_EQ(Load().paperChoices, values.paperChoices);
    EXPECT_FALSE(Read().contains("Office_Laser"));
}

TEST_F(SettingsFile, UnreadableResolutionsAndSharpeningAreLeftOut)
{
    // A and B are kept as text, just as written. C is negative, D is zero, E is empty and F has 65
    // characters, so all four are dropped. Sharpening 9 falls back to 0.
    Write("[ZolletaBrush]\nPrinterResolution\\A=600\nPrinterResolution\\B=1440x720dpi\n"
          "PrinterResolution\\C=-300\nPrinterResolution\\D=0\nPrinterResolution\\E=\n"
          "PrinterResolution\\F=" + QByteArray(65, 'x') + "\nOutputSharpening=9\n");
    const settings::StoredSettings loaded = Load();
    // The whole map is compared, so a dropped value must not leave an entry with an empty
    // resolution behind.
    platform::PaperChoices expected;
    expected[QStringLiteral("A")].resolution = QStringLiteral("600");
    expected[QStringLiteral("B")].resolution = QStringLiteral("1440x720dpi");
    EXPECT_EQ(loaded.paperChoices, expected);
    EXPECT_EQ(loaded.outputSharpening, 0);
}

// A profile file per printer, the intent and black-point compensation come
// back as saved; a printer whose file was taken back leaves no key.
TEST_F(SettingsFile, ColourChoicesSurviveAndAPrinterBackToNoneLeavesNoKey)
{
    settings::StoredSettings values;
    EXPECT_EQ(values.renderingIntent, 0);
    EXPECT_TRUE(values.blackPointCompensation);
    values.printerProfiles = {{QStringLiteral("ZolletaPhoto"), QStringLiteral("/home/me/photo paper.icc")},
                              {QStringLiteral("Office_Laser"), QStringLiteral("/usr/share/color/icc/laser.icc")}};
    // Both values are the opposite of the defaults checked above, so they can only come from the
    // file.
    values.renderingIntent = 1;
    values.blackPointCompensation = false;
    {
        QSettings store(path, QSettings::IniFormat);
        ASSERT_TRUE(settings::SaveSettings(store, values));
    }
    const settings::StoredSettings loaded = Load();
    EXPECT_EQ(loaded.printerProfiles, values.printerProfiles);
    EXPECT_EQ(loaded.renderingIntent, 1);
    EXPECT_FALSE(loaded.blackPointCompensation);
    EXPECT_TRUE(Read().contains("PrinterProfile\\ZolletaPhoto=")) << Read().toStdString();
    EXPECT_TRUE(Read().contains("RenderingIntent=1")) << Read().toStdString();
    EXPECT_TRUE(Read().contains("BlackPointCompensation=0")) << Read().toStdString();

    values.printerProfiles.remove(QStringLiteral("Office_Laser"));
    {
        QSettings store(path, QSettings::IniFormat);
        ASSERT_TRUE(settings::SaveSettings(store, values));
    }
    EXPECT_EQ(Load().printerProfiles, values.printerProfiles);
    EXPECT_FALSE(Read().contains("laser.icc"));
}

TEST_F(SettingsFile, PaperAndBorderlessPerPrinterAndOverspraySurvive)
{
    settings::StoredSettings values;
    // The order is paper, borderless option, resolution. Each of them has its own key prefix in
    // the file, so the loader must gather PrinterPaper, PrinterBorderless and PrinterResolution
    // into one entry per printer.
    values.paperChoices[QStringLiteral("ZolletaBorderless")] = {QStringLiteral("A4.Borderless"), false,
                                                                QStringLiteral("600dpi")};
    values.paperChoices[QStringLiteral("Office_Laser")].paper = QStringLiteral("Letter");
    values.paperChoices[QStringLiteral("Epson")].borderlessOption = true;
    // 1.5 and the default 0.5 are exact in binary, so comparing with EXPECT_EQ is sound here; a
    // value such as 0.1 would depend on how it is rounded on the way through text.
    values.oversprayMillimetres = 1.5;
    {
        QSettings store(path, QSettings::IniFormat);
        ASSERT_TRUE(settings::SaveSettings(store, values));
    }
    const settings::StoredSettings loaded = Load();
    EXPECT_EQ(loaded.paperChoices, values.paperChoices);
    EXPECT_EQ(loaded.oversprayMillimetres, 1.5);
    for (const char* line : {"PrinterPaper\\ZolletaBorderless=A4.Borderless", "PrinterBorderless\\Epson=1",
                             "PrinterResolution\\ZolletaBorderless=600dpi", "Overspray=1.5"})
        EXPECT_TRUE(Read().contains(line)) << line << "\n" << Read().toStdString();
    // The borderless option is off unless chosen: nothing to keep.
    EXPECT_FALSE(Read().contains("PrinterBorderless\\Office_Laser")) << Read().toStdString();

    // Unreadable values give their defaults.
    Write("[ZolletaBrush]\nPrinterPaper\\A=\nPrinterPaper\\B=4x6\nPrinterBorderless\\C=0\nOverspray=wide\n");
    // The empty paper of A and the 0 of C equal the defaults, so neither printer gets an entry and
    // only B remains.
    platform::PaperChoices expected;
    expected[QStringLiteral("B")].paper = QStringLiteral("4x6");
    EXPECT_EQ(Load().paperChoices, expected);
    EXPECT_EQ(Load().oversprayMillimetres, 0.5);
    // A proper number, but below the range: it gives the default 0.5 and is not raised to 0.
    Write("[ZolletaBrush]\nOverspray=-1\n");
    EXPECT_EQ(Load().oversprayMillimetres, 0.5);
}

TEST_F(SettingsFile, CutMarksSurviveAndAnyNumberButZeroChoosesThem)
{
    // No file exists yet, so this is the default.
    EXPECT_FALSE(Load().cutMarks);
    settings::StoredSettings values;
    values.cutMarks = true;
    {
        QSettings store(path, QSettings::IniFormat);
        ASSERT_TRUE(settings::SaveSettings(store, values));
    }
    EXPECT_TRUE(Load().cutMarks);
    EXPECT_TRUE(Read().contains("CutMarks=1")) << Read().toStdString();
    // Each file is of another length: the settings of one file are read
    // anew only when it has changed as far as its time and size tell.
    const struct {
        // The lines are 11, 12, 13 and 0 bytes long. A new row needs a length unlike that of the
        // row before it, or QSettings may answer from what it read earlier.
        const char* line;
        bool chosen;
    } rows[] = {{"CutMarks=0\n", false}, {"CutMarks=12\n", true}, {"CutMarks=yes\n", false}, {"", false}};
    for (const auto& row : rows) {
        Write(QByteArray("[ZolletaBrush]\n") + row.line);
        EXPECT_EQ(Load().cutMarks, row.chosen) << row.line;
    }
}

TEST_F(SettingsFile, UnknownIntentIsPerceptualAndOnlyZeroTurnsCompensationOff)
{
    // An intent of 3 or -1 becomes 0. For compensation, "yes" is no number and gives the default,
    // which is on, and 2 is on because it is not zero. The empty profile of A must not make an
    // entry.
    const struct {
        const char* lines;
        int intent;
        bool blackPoint;
    } cases[] = {
        {"", 0, true},
        {"RenderingIntent=1\nBlackPointCompensation=0\n", 1, false},
        {"RenderingIntent=3\nBlackPointCompensation=yes\n", 0, true},
        {"RenderingIntent=-1\nBlackPointCompensation=2\nPrinterProfile\\A=\n", 0, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.lines);
        Write(QByteArray("[ZolletaBrush]\n") + row.lines);
        const settings::StoredSettings loaded = Load();
        EXPECT_EQ(loaded.renderingIntent, row.intent);
        EXPECT_EQ(loaded.blackPointCompensation, row.blackPoint);
        EXPECT_TRUE(loaded.printerProfiles.isEmpty());
    }
}

TEST_F(SettingsFile, NonZeroMeansSetAndBadNumbersGiveDefaults)
{
    // Metric=5 counts as set, since any number but zero does, while PrinterOrient=7 does not,
    // since only 1 means landscape. 0x20 is read as 32, and "abc" leaves the left edge at its
    // default 20.
    Write("[ZolletaBrush]\nWindowLeft=abc\nWindowTop=0x20\nMetric=5\nGrid=0\n"
          "PrinterOrient=7\nDirectory=/data\nPrinterName=Office Laser on LPT1:\n");
    const settings::StoredSettings loaded = Load();
    EXPECT_EQ(loaded.windowLeft, 20);
    EXPECT_EQ(loaded.windowTop, 32);
    EXPECT_TRUE(loaded.millimetres);
    EXPECT_FALSE(loaded.gridShown);
    EXPECT_FALSE(loaded.landscape);  // neither 0 nor 1: portrait
    EXPECT_EQ(loaded.openFolder, QStringLiteral("/data"));
    EXPECT_EQ(loaded.printerName, QStringLiteral("Office Laser on LPT1:"));

    settings::StoredSettings written = loaded;
    {
        QSettings store(path, QSettings::IniFormat);
        EXPECT_TRUE(settings::SaveSettings(store, written));
    }
    // Loading has turned 5 and 7 into true and false, so saving writes them back as 1 and 0 and
    // the odd numbers are gone from the file.
    const QByteArray file = Read();
    EXPECT_TRUE(file.contains("Metric=1")) << file.toStdString();
    EXPECT_TRUE(file.contains("PrinterOrient=0")) << file.toStdString();
}

// Numbers no run of the program writes, each read alone: left out, or the
// default, never an overflow.
TEST_F(SettingsFile, HostileNumbersGiveTheirDefaults)
{
    // Several numbers are chosen to look valid once cut to 32 bits: 4294967298 would become 2,
    // 4294967297 would become 1 and 4294967896 would become 600. -0x80000001 is one below the
    // lowest int, and 1e400 is beyond the largest double. nan makes every ordered comparison
    // false, so a range check must ask whether the value is inside, not whether it is outside. One
    // bad number among the four of a calibration drops the whole entry.
    const struct {
        const char* line;
        // A predicate per row, because the rows look at fields of different types.
        std::function<bool(const settings::StoredSettings&)> isDefault;
    } rows[] = {
        {"WindowLeft=1e12", [](const auto& v) { return v.windowLeft == 20; }},
        {"WindowTop=99999999999999999999", [](const auto& v) { return v.windowTop == 10; }},
        {"WindowTop=-0x80000001", [](const auto& v) { return v.windowTop == 10; }},
        {"OutputSharpening=4294967298", [](const auto& v) { return v.outputSharpening == 0; }},
        {"RenderingIntent=4294967297", [](const auto& v) { return v.renderingIntent == 0; }},
        {"PrinterResolution\\A=4294967896", [](const auto& v) { return v.paperChoices.value("A").resolution.isEmpty(); }},
        {"PrinterResolution\\A=-600", [](const auto& v) { return v.paperChoices.value("A").resolution.isEmpty(); }},
        {"PrinterResolution\\A=" "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
         [](const auto& v) { return v.paperChoices.value("A").resolution.isEmpty(); }},
        {"Calibration\\A\\A4=1e12 1 0 0", [](const auto& v) { return v.calibrations.isEmpty(); }},
        {"Calibration\\A\\A4=1 1 1e12 0", [](const auto& v) { return v.calibrations.isEmpty(); }},
        {"Calibration\\A\\A4=0.01 1 0 0", [](const auto& v) { return v.calibrations.isEmpty(); }},
        {"Calibration\\A\\A4=1 1 0 nan", [](const auto& v) { return v.calibrations.isEmpty(); }},
        {"Overspray=1e400", [](const auto& v) { return v.oversprayMillimetres == 0.5; }},
        {"Overspray=nan", [](const auto& v) { return v.oversprayMillimetres == 0.5; }},
        {"Overspray=-inf", [](const auto& v) { return v.oversprayMillimetres == 0.5; }},
        {"CutMarks=1e12", [](const auto& v) { return !v.cutMarks; }},
    };
    for (const auto& row : rows) {
        Write(QByteArray("[ZolletaBrush]\n") + row.line + "\n");
        EXPECT_TRUE(row.isDefault(Load())) << row.line;
    }
}

TEST_F(SettingsFile, GarbageFileGivesTheDefaults)
{
    // The length is given because the bytes contain a zero; without it QByteArray would stop after
    // the first two. The section header is never closed, and the next line has an equals sign but
    // no key.
    Write(QByteArray("\xff\xfe\x00[ZolletaBrush\n=\n\x01\x02WindowLeft\n", 30));
    ExpectDefaults(Load());
}

TEST_F(SettingsFile, UnwritablePlaceReportsFailure)
{
    // A folder where the file should be: nothing can be written there.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Orvane.ini")));
    // One store serves both loading and saving here. A folder in the file's place stops the write
    // even for root, whom file permissions would not stop.
    QSettings store(path, QSettings::IniFormat);
    ExpectDefaults(settings::LoadSettings(store));
    EXPECT_FALSE(settings::SaveSettings(store, settings::StoredSettings{}));
    // The failed save must not have put a file in the folder's place.
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST(SettingsFilePath, FollowsXdgConfigHome)
{
    QTemporaryDir config;
    // The environment belongs to the whole process, so the old value is kept and put back before
    // the check. qgetenv gives an empty array for an unset and for an empty variable alike; both
    // are put back as unset.
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    const QString path = settings::SettingsFilePath();
    if (before.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", before);
    EXPECT_EQ(path, config.path() + QStringLiteral("/Orvane.ini"));
}

}  // namespace
