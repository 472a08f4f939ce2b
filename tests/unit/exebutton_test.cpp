/*
 * Checks a button that shows a file's icon and name and opens the file when clicked, from the
 * painted pixels to the started program. A file name is split into caption, folder and extension;
 * these feed the label and the automatic size, and LaunchRequestFor turns them into a program, a
 * document, a URL or nothing, which Execute then carries out. Drawing is compared pixel by pixel
 * under a fixed palette and font. The launch tests work on real files in a temporary folder and
 * either wait for what the program leaves behind or catch the URLs before the desktop gets them.
 */
#include "controls/DesktopEntry.h"
#include "controls/ExeButtn.h"

#include "control_test_support.h"
#include "url_catcher.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace controltest;

namespace {

// An icon of one colour stays that colour when it is scaled down to 16 pixels, so its edges can be
// found by testing single pixels.
QIcon solidIcon(const QColor& colour)
{
    QPixmap picture(32, 32);
    picture.fill(colour);
    return QIcon(picture);
}

// Palette and font are set here so that the desktop's own settings do not change the colours and
// text widths the tests compare.
struct ExeButtonFixture : ::testing::Test {
    TExeButton button;
    ExeButtonFixture()
    {
        button.setPalette(fixedPalette());
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(11);
        button.setFont(font);
    }
};

// The width of 104 is 4 + 32 + 64 + 4: margin, icon, label and margin. The icon therefore covers 4
// to 35 in both directions, and 3 and 36 must already show the face colour.
TEST_F(ExeButtonFixture, ProgramNameGivesCaptionExtensionPathAndSize)
{
    button.setAuto(true);
    button.setFileName(QStringLiteral("/opt/tools/Notepad.exe"));
    EXPECT_EQ(button.Caption(), QStringLiteral("Notepad"));
    EXPECT_EQ(button.FileExt(), QStringLiteral(".EXE"));
    EXPECT_EQ(button.FilePath(), QStringLiteral("/opt/tools/"));
    EXPECT_EQ(button.size(), QSize(104, 40));
    EXPECT_FALSE(button.Icon().isNull()) << "the desktop's icon for the file's type";

    // The icon at (4, 4) in 32 x 32; the label centred in the 64 pixels
    // to its right, on a box in the button's colour.
    button.setIcon(solidIcon(Qt::red));
    button.setCaption(QStringLiteral("Notepad"));
    button.update();
    const QImage image = render(button);
    EXPECT_EQ(at(image, 4, 4), QColor(Qt::red));
    EXPECT_EQ(at(image, 35, 35), QColor(Qt::red));
    EXPECT_EQ(at(image, 3, 4), face);
    EXPECT_EQ(at(image, 36, 4), face);
    EXPECT_EQ(at(image, 4, 36), face);

    const QFontMetrics metrics(button.font());
    const QString caption = QStringLiteral("Notepad");
    // The label's box is centred in the 64 pixels from x = 36 on and in the full height of 40.
    const QRect box(QPoint(36 + (64 - metrics.horizontalAdvance(caption)) / 2, (40 - metrics.height()) / 2),
                    QSize(metrics.horizontalAdvance(caption), metrics.height()));
    // The expected picture starts as a copy of the real one and has only the label's box painted
    // again. drawText places text by its baseline, so the ascent is added to the top of the box.
    QImage expected = image.copy();
    QPainter painter(&expected);
    painter.fillRect(box, face);
    painter.setFont(button.font());
    painter.setPen(text);
    painter.drawText(box.topLeft() + QPoint(0, metrics.ascent()), caption);
    painter.end();
    EXPECT_EQ(image.copy(box), expected.copy(box));
    EXPECT_NE(image.copy(box), QImage(box.size(), QImage::Format_RGB32)) << "some text is drawn";
}

// The small icon covers 4 to 19, so 20 is the first pixel beyond it in each direction. Automatic
// sizing is off, which leaves the size to the test.
TEST_F(ExeButtonFixture, SmallIconIsDrawnSixteenSquare)
{
    button.resize(88, 24);
    button.setIcon(solidIcon(Qt::red));
    button.setLargeIcon(false);
    const QImage image = render(button);
    EXPECT_EQ(at(image, 4, 4), QColor(Qt::red));
    EXPECT_EQ(at(image, 19, 19), QColor(Qt::red));
    EXPECT_EQ(at(image, 20, 12), face);
    EXPECT_EQ(at(image, 12, 20), face);
    button.setShowIcon(false);
    EXPECT_EQ(at(render(button), 10, 10), face);
}

// The extension starts at the last dot of the name proper and is put in capitals; a dot in a
// folder, as in my.dir, does not count. The path keeps its final slash and is empty for a bare
// name.
TEST(ExeButtonName, Parts)
{
    struct Row {
        const char* name;
        const char* caption;
        const char* path;
        const char* ext;
    };
    const Row rows[] = {
        {"/opt/tools/Notepad.exe", "Notepad", "/opt/tools/", ".EXE"},
        {"/home/me/Start.lnk", "Start", "/home/me/", ".LNK"},
        {"/usr/bin/make", "make", "/usr/bin/", ""},
        {"archive.tar.gz", "archive.tar", "", ".GZ"},
        {"/srv/my.dir/readme", "readme", "/srv/my.dir/", ""},
        {"/apps/editor.desktop", "editor", "/apps/", ".DESKTOP"},
    };
    for (const Row& row : rows) {
        const FileNameParts parts = SplitFileName(QLatin1String(row.name));
        EXPECT_EQ(parts.caption, QLatin1String(row.caption)) << row.name;
        EXPECT_EQ(parts.path, QLatin1String(row.path)) << row.name;
        EXPECT_EQ(parts.ext, QLatin1String(row.ext)) << row.name;
    }
}

TEST_F(ExeButtonFixture, AutomaticSizes)
{
    struct Row {
        bool largeIcon, showIcon, showLabel;
        QSize size;
    };
    // A large icon takes 40 pixels, a small one 24, and a label adds 64. Without an icon the label
    // has only the two margins beside it, 64 + 8 = 72, at either height. With neither shown the
    // button stays as large as if it had the icon alone.
    const Row rows[] = {
        {true, true, true, {104, 40}},  {true, false, true, {72, 40}},  {true, true, false, {40, 40}},
        {true, false, false, {40, 40}}, {false, true, true, {88, 24}},  {false, false, true, {72, 24}},
        {false, true, false, {24, 24}}, {false, false, false, {24, 24}},
    };
    // With automatic sizing on, each setter below resizes the button by itself. The size is
    // compared only after all three are set, since the states in between belong to no row.
    button.setAuto(true);
    for (const Row& row : rows) {
        button.setLargeIcon(row.largeIcon);
        button.setShowIcon(row.showIcon);
        button.setShowLabel(row.showLabel);
        EXPECT_EQ(button.size(), row.size) << row.largeIcon << row.showIcon << row.showLabel;
        EXPECT_EQ(ExeButtonAutoSize(row.largeIcon, row.showIcon, row.showLabel), row.size);
    }
}

// The first step swaps the last three letters for two dots. After that one letter goes while the
// dots stay, then the dots go one by one, then the letters, down to an empty text.
TEST(ExeButtonLabel, ShorteningSequence)
{
    const QStringList sequence{"ABCDEFG", "ABCD..", "ABC..", "ABC.", "ABC", "AB", "A", ""};
    for (int step = 1; step < sequence.size(); ++step)
        EXPECT_EQ(ShortenLabelOnce(sequence[step - 1]), sequence[step]);
}

// Each button is made exactly wide enough for one form, so every longer form has to be turned down
// first. A label that fills its room leaves nothing to centre and starts at 4 + 32 = 36.
TEST(ExeButtonLabel, StopsAtTheFirstFormThatFitsAtTheRoomsLeftEdge)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    const QFontMetrics metrics(font);
    const QStringList forms{"ABCD..", "ABC..", "ABC.", "ABC", "AB", "A"};
    for (const QString& form : forms) {
        // The room beside a large icon is the width less 8 and less 32.
        const QSize button(metrics.horizontalAdvance(form) + 40, 40);
        const LabelPlacement label = PlaceExeButtonLabel(QStringLiteral("ABCDEFG"), button, 32, true, metrics);
        EXPECT_EQ(label.text, form);
        EXPECT_EQ(label.topLeft.x(), 36) << form.toStdString();
    }
    // A width of 40 less 8 and 32 leaves no room at all.
    EXPECT_TRUE(PlaceExeButtonLabel(QStringLiteral("ABCDEFG"), {40, 40}, 32, true, metrics).text.isEmpty())
        << "no room, no label";
    // Without an icon the room is 200 - 8 = 192 and starts at the margin, 4.
    const LabelPlacement fits = PlaceExeButtonLabel(QStringLiteral("AB"), {200, 40}, 32, false, metrics);
    EXPECT_EQ(fits.text, QStringLiteral("AB"));
    EXPECT_EQ(fits.topLeft.x(), 4 + (192 - metrics.horizontalAdvance(QStringLiteral("AB"))) / 2);
}

// Pressing swaps the two colours of the frame. The corners show which side wins where they meet:
// the left side owns the bottom left pixel, the right side the top right one, so the bottom row
// starts one pixel in.
TEST_F(ExeButtonFixture, FrameFollowsBorderAndDown)
{
    button.resize(104, 40);
    struct Row {
        bool border, down;
        QColor topLeft, bottomRight;
    };
    const Row rows[] = {
        {true, false, midlight, darkShadow},
        {true, true, darkShadow, midlight},
        {false, true, darkShadow, midlight},  // pressed always has its frame
        {false, false, face, face},
    };
    for (const Row& row : rows) {
        button.setBorder(row.border);
        button.setDown(row.down);
        const QImage image = render(button);
        EXPECT_EQ(at(image, 0, 0), row.topLeft);
        EXPECT_EQ(at(image, 0, 39), row.topLeft) << "the light side runs down to the bottom row";
        EXPECT_EQ(at(image, 103, 0), row.bottomRight);
        EXPECT_EQ(at(image, 103, 39), row.bottomRight);
        EXPECT_EQ(at(image, 50, 39), row.bottomRight);
    }
}

// Counts the runs instead of opening anything.
struct CountingExeButton : TExeButton {
    int runs = 0;
    void Execute() override { ++runs; }
};

// A click runs the program only when 0 < x < 104 and 0 < y < 40. The first column and row lie on
// the button and still do not count, whereas 103, 39, its last pixel, does. QTest sends the click
// straight to the button, even at points outside it.
TEST(ExeButtonRelease, RunsOnlyStrictlyInside)
{
    CountingExeButton button;
    button.resize(104, 40);
    button.setAutoRun(true);
    const std::pair<QPoint, int> rows[] = {
        {{0, 20}, 0}, {{20, 0}, 0}, {{104, 20}, 0}, {{20, 40}, 0}, {{1, 1}, 1}, {{103, 39}, 1}, {{50, 20}, 1},
    };
    for (const auto& [point, runs] : rows) {
        button.runs = 0;
        QTest::mouseClick(&button, Qt::LeftButton, {}, point);
        EXPECT_EQ(button.runs, runs) << point.x() << "," << point.y();
    }
    // Both clicks have to leave the count at 0: the right button does not run the program, and
    // neither does the left one once AutoRun is off. Without Latch the button also comes up again.
    button.runs = 0;
    QTest::mouseClick(&button, Qt::RightButton, {}, QPoint(50, 20));
    button.setAutoRun(false);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(50, 20));
    EXPECT_EQ(button.runs, 0);
    EXPECT_FALSE(button.Down());
}

TEST(ExeButtonRelease, LatchTogglesDown)
{
    TExeButton button;
    button.setLatch(true);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(button.Down());
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(button.Down());
}

// The rows are what the entry's file would hold, hence the raw strings. A field code such as %f is
// taken out, and its argument with it when nothing else is left, while --open=%u keeps --open=. A
// doubled percent sign becomes one. Inside quotes a backslash makes the next character literal,
// and an empty pair of quotes is still an argument. Characters a shell would act on, such as ; and
// $( ), pass through as plain text.
TEST(DesktopEntries, ExecLineSplitsWithoutAShell)
{
    const std::pair<const char*, QStringList> rows[] = {
        {R"(touch "a b" %f)", {"touch", "a b"}},
        {R"(prog --open=%u x)", {"prog", "--open=", "x"}},
        {R"(prog "say \"hi\" \$HOME \\" 100%%)", {"prog", R"(say "hi" $HOME \)", "100%"}},
        {R"(prog %U)", {"prog"}},
        {R"("/opt/My App/bin" -x)", {"/opt/My App/bin", "-x"}},
        {R"(prog "")", {"prog", ""}},
        {"  prog   a  ", {"prog", "a"}},
        {"rm -rf; echo $(id)", {"rm", "-rf;", "echo", "$(id)"}},
    };
    for (const auto& [exec, arguments] : rows)
        EXPECT_EQ(SplitDesktopExec(QString::fromUtf8(exec)), arguments) << exec;
}

// The Exec of the later action group must not replace the main one. Spaces around the equals sign
// are dropped, and the file's \s stands for a space, so tool\sx is read as "tool x".
TEST(DesktopEntries, OnlyTheMainGroupCounts)
{
    const DesktopEntry entry = ParseDesktopEntry(QStringLiteral("# a tool\n"
                                                                "[Desktop Entry]\n"
                                                                "Name=Tool\n"
                                                                "Name[de]=Werkzeug\n"
                                                                "Type = Application\n"
                                                                "Exec=tool\\sx\n"
                                                                "Path=/srv/work\n"
                                                                "[Desktop Action New]\n"
                                                                "Exec=other\n"));
    EXPECT_EQ(entry.type, QStringLiteral("Application"));
    EXPECT_EQ(entry.exec, QStringLiteral("tool x"));
    EXPECT_EQ(entry.path, QStringLiteral("/srv/work"));
}

// A folder with a program, a document and shortcuts to them.
struct LaunchFolder : ::testing::Test {
    QTemporaryDir folder;
    QString path(const QString& name) const { return folder.filePath(name); }
    // ASSERT_TRUE returns from the function it stands in, which must be void, so it cannot be used
    // in the constructor itself. A failure ends this write only, and the constructor goes on to
    // the next file.
    void write(const QString& name, const QByteArray& contents, bool executable = false)
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();
        if (executable)
            file.setPermissions(file.permissions() | QFile::ExeOwner);
    }
    // Start.lnk is a symbolic link to run.sh, while Plain.lnk is an ordinary file with the same
    // extension. The Path of tool.desktop is this folder, so that its touch works in here, and
    // broken.desktop has no Exec line. QTemporaryDir removes everything after each test.
    LaunchFolder()
    {
        write(QStringLiteral("run.sh"), "#!/bin/sh\ntouch ran-here\n", true);
        write(QStringLiteral("notes.txt"), "notes\n");
        write(QStringLiteral("Plain.lnk"), "not a link\n");
        QFile::link(path(QStringLiteral("run.sh")), path(QStringLiteral("Start.lnk")));
        write(QStringLiteral("site.desktop"), "[Desktop Entry]\nType=Link\nURL=https://example.org/guide\n");
        write(QStringLiteral("tool.desktop"), "[Desktop Entry]\nType=Application\nExec=touch \"made here\" %f\nPath="
                                                  + folder.path().toUtf8() + "\n");
        write(QStringLiteral("broken.desktop"), "[Desktop Entry]\nType=Application\n");
    }
    // Splits the name first, as a caller with a file name would, so the extension arrives in
    // capitals and the folder with its final slash.
    LaunchRequest requestFor(const QString& name) const
    {
        const FileNameParts parts = SplitFileName(path(name));
        return LaunchRequestFor(path(name), parts.ext, parts.path);
    }
};

TEST_F(LaunchFolder, WhatEachFileOpens)
{
    const QString folderWithSeparator = folder.path() + QLatin1Char('/');
    LaunchRequest request = requestFor(QStringLiteral("run.sh"));
    EXPECT_EQ(request.kind, LaunchRequest::StartProgram);
    EXPECT_EQ(request.program, path(QStringLiteral("run.sh")));
    EXPECT_EQ(request.workingFolder, folderWithSeparator);

    request = requestFor(QStringLiteral("notes.txt"));
    EXPECT_EQ(request.kind, LaunchRequest::OpenDocument);
    EXPECT_EQ(request.program, path(QStringLiteral("notes.txt")));

    request = requestFor(QStringLiteral("Start.lnk"));
    EXPECT_EQ(request.kind, LaunchRequest::StartProgram) << "a symbolic link opens its target";
    EXPECT_EQ(request.program, path(QStringLiteral("run.sh")));
    EXPECT_EQ(request.workingFolder, folderWithSeparator);

    EXPECT_EQ(requestFor(QStringLiteral("Plain.lnk")).kind, LaunchRequest::Nothing) << "not a link: nothing";
    // The extension is compared as written: .lnk does not match .LNK, so the link is not followed
    // and the request keeps the link's own name.
    request = LaunchRequestFor(path(QStringLiteral("Start.lnk")), QStringLiteral(".lnk"), folderWithSeparator);
    EXPECT_EQ(request.program, path(QStringLiteral("Start.lnk"))) << "a lower-case FileExt is no shortcut";

    request = requestFor(QStringLiteral("site.desktop"));
    EXPECT_EQ(request.kind, LaunchRequest::OpenUrl);
    EXPECT_EQ(request.url, QUrl(QStringLiteral("https://example.org/guide")));

    // Here program, arguments and folder come from the entry and not from the file's name. %f is
    // dropped, "made here" stays one argument, and the folder is the entry's Path as written,
    // without a final slash.
    request = requestFor(QStringLiteral("tool.desktop"));
    EXPECT_EQ(request.kind, LaunchRequest::StartProgram);
    EXPECT_EQ(request.program, QStringLiteral("touch"));
    EXPECT_EQ(request.arguments, QStringList{QStringLiteral("made here")});
    EXPECT_EQ(request.workingFolder, folder.path());

    EXPECT_EQ(requestFor(QStringLiteral("broken.desktop")).kind, LaunchRequest::Nothing);
    EXPECT_EQ(LaunchRequestFor(QString(), QString(), QString()).kind, LaunchRequest::Nothing);
}

// run.sh creates its file by a relative name, so ran-here turns up in the folder only if the
// program was started there. The programs run on their own after the call returns, hence the wait
// of up to ten seconds. The name with a space shows that the quoted argument reached touch in one
// piece.
TEST_F(LaunchFolder, ReleaseStartsTheProgramInItsFolder)
{
    TExeButton button;
    button.resize(104, 40);
    button.setAutoRun(true);
    button.setFileName(path(QStringLiteral("run.sh")));
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(50, 20));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(path(QStringLiteral("ran-here"))); }, 10000));

    button.setFileName(path(QStringLiteral("tool.desktop")));
    button.Execute();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(path(QStringLiteral("made here"))); }, 10000));
}

// The handlers take over both schemes for the whole process, so the catcher records the URLs and
// no other program opens. They are removed before the catcher goes out of scope, since later calls
// would otherwise reach a destroyed object. The list also checks the order: the document as a file
// URL, then the link's address.
TEST_F(LaunchFolder, DocumentsAndLinksGoToTheDesktop)
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    TExeButton button;
    button.setFileName(path(QStringLiteral("notes.txt")));
    button.Execute();
    button.setFileName(path(QStringLiteral("site.desktop")));
    button.Execute();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(catcher.urls, (QList<QUrl>{QUrl::fromLocalFile(path(QStringLiteral("notes.txt"))),
                                         QUrl(QStringLiteral("https://example.org/guide"))}));
}

}

#include "moc_url_catcher.cpp"
