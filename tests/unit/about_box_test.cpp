/*
 * Checks the about box from its smallest parts up to the commands that open it. Version numbers
 * become text, module names and versions become lines of a list, and the box shows both. The tests
 * follow that path, first on the free functions, then on a TAboutForm whose version readers are
 * replaced, then on the main window. The last test reads the libraries really loaded into this
 * program. Tests that open addresses first register a UrlCatcher for the schemes involved, so that
 * the desktop starts no viewer, and take it off again because the registration belongs to the
 * whole process.
 */
#include "about/AboutTexts.h"
#include "about/WorkerWalls.h"
#include "orvimg/orvimg.h"
#include "about/CompanionModules.h"
#include "about/VersionText.h"
#include "about/aboutbox.h"
#include "controls/mbutton.h"
#include "platform/LoadedLibraries.h"

#include "main_window_fixture.h"
#include "url_catcher.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Four numbers are a count the conversion accepts, so the result is dereferenced unchecked; an
// empty list or five numbers would give no value here.
ProductVersion Version(int a, int b, int c, int d)
{
    return *ProductVersionFromNumbers({a, b, c, d});
}

struct VersionTextRow {
    ProductVersion version;
    const char* text;
};

class VersionTextTest : public ::testing::TestWithParam<VersionTextRow> {};

// The 00 in the middle belongs to the format and is not the minor number. What follows it is the
// third and fourth number joined as the high and low half of one signed 32-bit value, which is why
// all bits set read as -1.
TEST_P(VersionTextTest, ShowsMajorAndWholeBuildNumber)
{
    EXPECT_EQ(VersionText(GetParam().version), QString::fromLatin1(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    ProductVersions, VersionTextTest,
    ::testing::Values(VersionTextRow{Version(4, 0, 0, 32), "4.00.32"},
                      VersionTextRow{Version(1, 5, 0, 3), "1.00.3"},        // minor not shown
                      VersionTextRow{Version(3, 1, 2, 4), "3.00.131076"},   // 2 * 65536 + 4
                      VersionTextRow{ProductVersion{0x00070000, 0xffffffff}, "7.00.-1"}));  // signed

struct LibraryVersionRow {
    QList<int> numbers;
    const char* text;  // nullptr: no version
};

class LibraryVersionTest : public ::testing::TestWithParam<LibraryVersionRow> {};

// Up to three numbers are joined as minor * 1000 + patch, so 8.14.1 gives 14 * 1000 + 1 = 14001,
// and missing numbers count as 0. The patch stops at 999 so that it cannot run into the minor:
// 1.2.1234 gives 2000 + 999 = 2999. Four numbers are taken as a product version as they stand;
// none or five give no version.
TEST_P(LibraryVersionTest, MinorAndPatchBecomeTheBuildNumber)
{
    const auto version = ProductVersionFromNumbers(GetParam().numbers);
    if (!GetParam().text) {
        EXPECT_FALSE(version.has_value());
        return;
    }
    // Ends the test before the dereference below, which needs a value.
    ASSERT_TRUE(version.has_value());
    EXPECT_EQ(VersionText(*version), QString::fromLatin1(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    DottedVersions, LibraryVersionTest,
    ::testing::Values(LibraryVersionRow{{8, 14, 1}, "8.00.14001"}, LibraryVersionRow{{62, 3, 0}, "62.00.3000"},
                      LibraryVersionRow{{2, 74, 6}, "2.00.74006"},  // past 16 bits, still whole
                      LibraryVersionRow{{2}, "2.00.0"}, LibraryVersionRow{{1, 2, 1234}, "1.00.2999"},
                      LibraryVersionRow{{1, 0, 0, 1}, "1.00.1"}, LibraryVersionRow{{}, nullptr},
                      LibraryVersionRow{{1, 2, 3, 4, 5}, nullptr}));

// Words before the version are skipped and the search ends with the first dotted run, so the year
// 1988 does not join the result. A text without digits gives an empty list, which
// ProductVersionFromNumbers turns into no version.
TEST(DottedNumbers, FirstDottedVersionInAText)
{
    EXPECT_EQ(platform::DottedNumbersIn(QStringLiteral("LIBTIFF, Version 4.5.0\nCopyright (c) 1988")),
              QList<int>({4, 5, 0}));
    EXPECT_EQ(platform::DottedNumbersIn(QStringLiteral("62.3.0")), QList<int>({62, 3, 0}));
    EXPECT_TRUE(platform::DottedNumbersIn(QStringLiteral("none")).isEmpty());
}

// The blanks before the hyphen are 12 minus the length of the name, but not less than 0, plus one
// that is there for any length; the messages count the padding alone. Names of 9 and of 12
// characters get 3 + 1 and 0 + 1 blanks, so both hyphens stand at the fourteenth place. A name of
// 13 keeps its one blank and pushes its hyphen one place to the right.
TEST(ModuleFiller, LinesUpTheHyphensForNamesUpToTwelveCharacters)
{
    EXPECT_EQ(ModuleFiller(QStringLiteral("libvips.so")), QStringLiteral("   -   ")) << "10 characters";
    EXPECT_EQ(ModuleFiller(QStringLiteral("abcdefghi")), QStringLiteral("    -   ")) << "9: three blanks";
    EXPECT_EQ(ModuleFiller(QStringLiteral("abcdefghijk")), QStringLiteral("  -   ")) << "11: one blank";
    EXPECT_EQ(ModuleFiller(QStringLiteral("abcdefghijkl")), QStringLiteral(" -   "));
    EXPECT_EQ(ModuleFiller(QStringLiteral("abcdefghijklm")), QStringLiteral(" -   "));
    EXPECT_EQ(ModuleLine(QStringLiteral("abcdefghi"), std::nullopt), QStringLiteral("abcdefghi    -   Not found"));
}

// The list tests further down lean on both rules: a longer name would move its hyphen out of the
// column, and the name at the head of a description is what ties the description to its line.
TEST(CompanionModules, NamesFitTheColumnAndDescriptionsStartWithThem)
{
    for (const CompanionModule& module : CompanionModules()) {
        EXPECT_LE(module.name.size(), 12) << module.name.toStdString();
        EXPECT_TRUE(module.description.startsWith(module.name + QStringLiteral("\n\n")));
    }
}

// The about box with versions the test chooses: every module has a
// version except "libsane.so".
struct AboutBoxTest : ::testing::Test {
    TAboutForm form;
    // Read through the captured this whenever the form asks, so a test can change or clear it
    // between two showings.
    std::optional<ProductVersion> programVersion = Version(4, 0, 0, 32);

    AboutBoxTest()
    {
        form.ReadProgramVersion = [this] { return programVersion; };
        form.ReadModuleVersion = [](const QString& name) -> std::optional<ProductVersion> {
            if (name == QStringLiteral("libsane.so"))
                return std::nullopt;
            // Shown as 1.00.3 in the list, whatever is installed on the machine that runs the
            // test.
            return Version(1, 5, 0, 3);
        };
    }

    // Callers read the labels and lists straight afterwards without running the event loop, so the
    // filling has to be finished when this returns.
    void ShowAndClose()
    {
        form.show();
        form.close();
    }

    QStringList Lines(const QListWidget* list) const
    {
        QStringList lines;
        for (int row = 0; row < list->count(); ++row)
            lines << list->item(row)->text();
        return lines;
    }
};

// The form is examined before any showing, so these are the values it has from its construction.
TEST_F(AboutBoxTest, LaidOutAsFourPagesInOrder)
{
    EXPECT_EQ(form.size(), QSize(494, 324));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("About "));
    ASSERT_EQ(form.PageControl1->count(), 4);
    const QStringList pages{QStringLiteral("Program"), QStringLiteral("Orvane"), QStringLiteral("DLLs"),
                            QStringLiteral("Copyrights")};
    for (int page = 0; page < 4; ++page)
        EXPECT_EQ(form.PageControl1->tabText(page), pages[page]);
    EXPECT_EQ(form.PageControl1->currentIndex(), 0);
    EXPECT_TRUE(form.AboutText.isEmpty());
    EXPECT_EQ(form.Label3->text(), QStringLiteral("Click on entry for description"));
}

// The second showing is what could go wrong: lists filled again without being emptied would hold
// 18 lines instead of 9. AboutText is set first because showing copies it to Label1.
TEST_F(AboutBoxTest, ShowingFillsVersionTextAndSortedListsOnce)
{
    form.AboutText = QStringLiteral("About this program");
    ShowAndClose();
    ShowAndClose();
    EXPECT_EQ(form.Label2->text(), QStringLiteral("Version 4.00.32"));
    EXPECT_EQ(form.Label1->text(), QStringLiteral("About this program"));

    const QStringList lines = Lines(form.ListBox1);
    // Asserted, as is the count of descriptions below, because the loop at the end indexes nine
    // rows of both lists.
    ASSERT_EQ(lines.size(), 9) << "each module once after two showings";
    QStringList sorted = lines;
    sorted.sort();
    EXPECT_EQ(lines, sorted);
    EXPECT_TRUE(lines.contains(QStringLiteral("libsane.so   -   Not found")));
    EXPECT_TRUE(lines.contains(QStringLiteral("liborvimg.so -   1.00.3")));
    EXPECT_TRUE(lines.contains(QStringLiteral("libpng16.so  -   1.00.3")));

    // The hidden descriptions stand in the same order as the lines.
    const QStringList descriptions = Lines(form.ListBox2);
    ASSERT_EQ(descriptions.size(), 9);
    for (int row = 0; row < 9; ++row) {
        // The name is the part before the first blank: "libtiff.so   -   1.00.3" gives
        // "libtiff.so". The same order in both lists lets one row number stand for the same module
        // in either.
        const QString name = lines[row].section(QLatin1Char(' '), 0, 0);
        EXPECT_TRUE(descriptions[row].startsWith(name + QStringLiteral("\n\n"))) << row;
    }
}

TEST_F(AboutBoxTest, VersionLineKeptWhenTheProgramHasNoVersion)
{
    ShowAndClose();
    // The form reads the version again at the next showing, finds none, and must leave the line of
    // the first showing in place.
    programVersion.reset();
    ShowAndClose();
    EXPECT_EQ(form.Label2->text(), QStringLiteral("Version 4.00.32"));
}

TEST_F(AboutBoxTest, DescriptionShownOnClickAndKeptWithThePageAcrossShowings)
{
    ShowAndClose();
    // No row is current yet, so the click has to leave the prompt as it is.
    form.ListBox1Click();
    EXPECT_EQ(form.Label3->text(), QStringLiteral("Click on entry for description")) << "nothing selected";

    form.show();
    form.PageControl1->setCurrentIndex(2);
    const int row = static_cast<int>(Lines(form.ListBox1).indexOf(QStringLiteral("libtiff.so   -   1.00.3")));
    // indexOf gives -1 for a missing line, and selecting row -1 would select nothing.
    ASSERT_GE(row, 0);
    form.ListBox1->setCurrentRow(row);  // selecting an entry runs the click
    QString expected;
    for (const CompanionModule& module : CompanionModules()) {
        if (module.name == QStringLiteral("libtiff.so"))
            expected = module.description + QLatin1Char(' ');
    }
    // Fails here if no module carried the name, since expected would then still be empty.
    ASSERT_TRUE(expected.startsWith(QStringLiteral("libtiff.so\n\n")));
    EXPECT_EQ(form.Label3->text(), expected);
    form.close();

    ShowAndClose();
    EXPECT_EQ(form.Label3->text(), expected);
    EXPECT_EQ(form.PageControl1->currentIndex(), 2);
}

using AboutCommand = MainWindowFixture;

// About1Click returns after the box has closed, so the look inside has to be queued before the
// call and runs while the box is open. Button1Click then closes the box; without it the call would
// not come back.
TEST_F(AboutCommand, ShowsTheDescriptionWithTheWindowInNormalStyleThenStaysOnTopAgain)
{
    TForm1& window = Start();
    // Starts as true so that the test also fails if the queued function never runs.
    bool onTopWhileShown = true;
    QString shownText;
    QTimer::singleShot(0, window.AboutForm, [&] {
        onTopWhileShown = window.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        shownText = window.AboutForm->Label1->text();
        window.AboutForm->Button1Click();
    });
    window.About1Click();
    EXPECT_FALSE(onTopWhileShown);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(shownText, about::ProgramDescription + QStringLiteral("\n\n")
                             + WorkerWallsText(QString::fromLatin1(_WorkerWalls())));
    EXPECT_TRUE(shownText.startsWith(QStringLiteral("Zolleta plugin for Brushwick\n\nAdds the facility")));
    EXPECT_TRUE(shownText.contains(QStringLiteral("Pictures are read behind"))) << shownText.toStdString();
}

// The walls line names each wall that holds, and says so when the system
// allows the reader no namespaces of its own.
TEST(AboutWorkerWalls, NamesTheWallsThatHold)
{
    EXPECT_EQ(WorkerWallsText(QStringLiteral("namespaces=1 calls=1 landlock=7")),
              QStringLiteral("Pictures are read behind namespaces of their own that show the reader only the picture, a "
                             "filter of the system calls it may make, Landlock 7 file rules."));
    EXPECT_EQ(WorkerWallsText(QStringLiteral("namespaces=0 calls=1 landlock=0")),
              QStringLiteral("Pictures are read behind a filter of the system calls it may make. This system allows the "
                             "reader no namespaces of its own, so it can see the user's files."));
    EXPECT_TRUE(WorkerWallsText(QString()).contains(QStringLiteral("could not be asked")));
}

// Help and the picture buttons hand their addresses to the desktop.
TEST_F(AboutCommand, HelpAndPictureButtonsOpenTheGuideAndTheMakersAddresses)
{
    UrlCatcher catcher;
    const QStringList schemes{QStringLiteral("file"), QStringLiteral("https"), QStringLiteral("mailto")};
    for (const QString& scheme : schemes)
        QDesktopServices::setUrlHandler(scheme, &catcher, "open");
    TForm1& window = Start();
    QTemporaryDir programFolder;
    // The window gets the folder with its closing slash, so that adding the file name gives the
    // same path as filePath below.
    window.UseProgramFolder(programFolder.path() + QLatin1Char('/'));
    const QString guide = programFolder.filePath(about::GuideFileName);
    // Opening for writing creates an empty file, which is enough: Help needs the guide to exist,
    // and the catcher never reads it.
    ASSERT_TRUE(QFile(guide).open(QIODevice::WriteOnly));
    TAboutForm& box = *window.AboutForm;
    box.PageControl1->setCurrentIndex(1);
    const bool onTopBeforeHelp = window.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    window.Help1Click();
    EXPECT_EQ(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint), onTopBeforeHelp) << "Help leaves it";

    // Pairs a button with the page it lies on, since that page has to be in front for the click.
    struct Click {
        QWidget* button;
        int page;
    };
    for (const Click click : {Click{box.MButton2, 1}, Click{box.MButton3, 1}, Click{box.MButton4, 2}}) {
        // Each click closes the box, so it is shown again for the next one.
        box.show();
        box.PageControl1->setCurrentIndex(click.page);
        QTest::mouseClick(click.button, Qt::LeftButton, {}, QPoint(20, 20));
        EXPECT_FALSE(box.isVisible()) << "the box closes after opening the address";
    }
    for (const QString& scheme : schemes)
        QDesktopServices::unsetUrlHandler(scheme);

    // In the order of the clicks: Help, then the mail address from MButton2, then the web address
    // from MButton3 and again from MButton4.
    EXPECT_EQ(catcher.urls, (QList<QUrl>{QUrl::fromLocalFile(guide), QUrl(about::MailAddress),
                                         QUrl(about::WebAddress), QUrl(about::WebAddress)}));
    EXPECT_TRUE(about::MailAddress.startsWith(QStringLiteral("mailto:")));
    EXPECT_TRUE(boxes.Shown().empty());
}

// A viewer can take seconds to come up: meanwhile the status line and the
// cursor say so, and a second Help opens no second viewer.
TEST_F(AboutCommand, HelpWhileTheGuideOpensStartsNothingNew)
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    TForm1& window = Start();
    QTemporaryDir programFolder;
    window.UseProgramFolder(programFolder.path() + QLatin1Char('/'));
    ASSERT_TRUE(QFile(programFolder.filePath(about::GuideFileName)).open(QIODevice::WriteOnly));
    window.Help1Click();
    EXPECT_EQ(window.Label6->text(), about::GuideOpeningText);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    window.Help1Click();
    EXPECT_EQ(catcher.urls.size(), 1) << "one viewer";

    // Once the opening has ended, Help opens the guide again.
    auto* opening = window.findChild<QTimer*>(QStringLiteral("guideOpening"));
    ASSERT_NE(opening, nullptr);
    // Restarts the running timer with one millisecond, so that the opening ends without the real
    // wait.
    opening->setInterval(1);
    opening->start();
    QTRY_VERIFY(QApplication::overrideCursor() == nullptr);
    EXPECT_NE(window.Label6->text(), about::GuideOpeningText);
    window.Help1Click();
    EXPECT_EQ(catcher.urls.size(), 2);
    // The second opening is ended as well, because the override cursor belongs to the application
    // and would otherwise stay busy for the tests that follow.
    opening->setInterval(1);
    opening->start();
    QTRY_VERIFY(QApplication::overrideCursor() == nullptr);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

// A folder without the guide (a build of the program alone): Help says which
// file is missing instead of handing the desktop a file it cannot open.
TEST_F(AboutCommand, HelpWithoutTheGuideSaysWhichFileIsMissing)
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    TForm1& window = Start();
    QTemporaryDir programFolder;
    window.UseProgramFolder(programFolder.path() + QLatin1Char('/'));
    // A folder of the guide's name is no guide either.
    ASSERT_TRUE(QDir(programFolder.path()).mkdir(about::GuideFileName));
    // Both cases must end in the same message: first a folder bears the guide's name, then, after
    // rmdir, nothing does. A check that merely asked whether the path exists would let the first
    // through.
    window.Help1Click();
    ASSERT_TRUE(QDir(programFolder.path()).rmdir(about::GuideFileName));
    window.Help1Click();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

    EXPECT_TRUE(catcher.urls.isEmpty());
    const QString guide = programFolder.filePath(about::GuideFileName);
    ASSERT_EQ(boxes.Shown().size(), 2u);
    for (const platform::MessageRequest& shown : boxes.Shown()) {
        EXPECT_EQ(shown.caption, QStringLiteral("Zolleta"));
        EXPECT_EQ(shown.icon, platform::MessageIcon::Error);
        EXPECT_EQ(shown.buttons, platform::MessageButtons::Ok);
        EXPECT_TRUE(shown.text.contains(QLatin1Char('"') + guide + QLatin1Char('"'))) << shown.text.toStdString();
        EXPECT_TRUE(shown.text.contains(QStringLiteral("./run.sh")));
    }
}

// The real versions of what this test program has loaded.
TEST(LoadedLibraries, OwnLibraryCarriesTheProgramVersionAndQtItsOwn)
{
    // The two versions are compared as text, so major and build number have to agree.
    const auto program = ProgramVersion();
    ASSERT_TRUE(program.has_value());
    const auto library = CompanionModuleVersion(QStringLiteral("liborvimg.so"));
    ASSERT_TRUE(library.has_value()) << "liborvimg.so is linked and carries a version in its file name";
    EXPECT_EQ(VersionText(*library), VersionText(*program));

    // This name is given without ".so", unlike the others. The expected value comes from the
    // headers the test was compiled with, so it holds when the loaded Qt has the same version;
    // 6.5.3, for example, gives "6.00.5003" on both sides.
    const auto qt = CompanionModuleVersion(QStringLiteral("libQt6Core"));
    ASSERT_TRUE(qt.has_value());
    EXPECT_EQ(VersionText(*qt),
              VersionText(*ProductVersionFromNumbers({QT_VERSION_MAJOR, QT_VERSION_MINOR, QT_VERSION_PATCH})));

    EXPECT_TRUE(platform::LoadedLibraryPath(QStringLiteral("libnothing-such.so")).isEmpty());
    EXPECT_TRUE(platform::LoadedLibraryVersion({"libnothing-such.so"}).isEmpty());
    // A name that is not among the companion modules gives no version rather than an error.
    EXPECT_FALSE(CompanionModuleVersion(QStringLiteral("unlisted.so")).has_value());
}

}  // namespace

#include "moc_url_catcher.cpp"
