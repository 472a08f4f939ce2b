// The main window's start-up and close sequence.
#include "app/Unit1.h"
#include "page/SlotWidgets.h"
#include "platform/MessageBox.h"
#include "platform/ScratchFolder.h"
#include "private_environment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>

#include <sys/stat.h>
#include <unistd.h>

namespace {

void PlaceFakePicture(TForm1& form, int index)
{
    ImageSlot& slot = form.SlotTable[index];
    slot.Frame = new QFrame(form.Panel1);
    slot.Picture = new SlotPicture(&form, index, slot.Frame);
    slot.Marker = new SlotMarker(slot.Frame);
    slot.InUse = 1;
    ++form.ImageCount;
    form.CurrentImage = index;
}

TEST(MainWindowLifecycle, StartsWithAnEmptyPageAndAPrivateScratchFile)
{
    PrivateEnvironment environment;
    TForm1 form;
    EXPECT_EQ(form.CurrentImage, -1);
    EXPECT_EQ(form.ImageCount, 0);
    EXPECT_EQ(form.DragMode, DragNone);
    EXPECT_EQ(form.PasteFrame, QRect(30, 30, 150, 150));
    EXPECT_TRUE(form.windowTitle().startsWith(QLatin1String(WindowTitlePrefix)));
    EXPECT_TRUE(form.ProgramFolder.endsWith(QLatin1Char('/')));
    EXPECT_EQ(form.ExchangeFile, form.ProgramFolder + QStringLiteral("orvimg.bmp"));

    // The scratch file lies in a folder of its own that only we can enter.
    const QFileInfo scratch(form.ScratchFile);
    EXPECT_EQ(scratch.fileName(), QStringLiteral("zolt.bmp"));
    EXPECT_EQ(scratch.path(), environment.Temp() + QStringLiteral("/zolleta-%1").arg(getuid()));
    struct stat info {};
    ASSERT_EQ(lstat(QFile::encodeName(scratch.path()).constData(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST(MainWindowLifecycle, ClosingFreesEverySlotWritesSettingsAndDeletesTheScratchFile)
{
    PrivateEnvironment environment;
    TForm1 form;
    PlaceFakePicture(form, 0);
    PlaceFakePicture(form, 40);
    QFile scratch(form.ScratchFile);
    ASSERT_TRUE(scratch.open(QIODevice::WriteOnly));
    scratch.close();

    form.close();
    EXPECT_EQ(form.ImageCount, 0);
    EXPECT_EQ(form.CurrentImage, -1);
    EXPECT_FALSE(form.SlotTable[0].InUse);
    EXPECT_FALSE(form.SlotTable[40].InUse);
    EXPECT_EQ(form.SettingsStore, nullptr);
    EXPECT_FALSE(QFile::exists(form.ScratchFile));
    EXPECT_TRUE(QFile::exists(environment.SettingsFile()));

    // A second close does not run the sequence again.
    form.close();
    EXPECT_EQ(form.SettingsStore, nullptr);
}

TEST(MainWindowLifecycle, ExitAsksAndOnlyOkCloses)
{
    PrivateEnvironment environment;
    TForm1 form;
    form.show();
    platform::ScriptedMessageBoxes boxes;
    boxes.QueueAnswer(platform::MessageAnswer::Cancel);
    form.SpeedButton4Click();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, QStringLiteral("Exit Zolleta?"));
    EXPECT_EQ(boxes.Shown()[0].caption, QStringLiteral("Zolleta"));
    EXPECT_EQ(boxes.Shown()[0].icon, platform::MessageIcon::Warning);
    EXPECT_EQ(boxes.Shown()[0].buttons, platform::MessageButtons::OkCancel);
    EXPECT_TRUE(form.isVisible());
    EXPECT_NE(form.SettingsStore, nullptr);

    boxes.QueueAnswer(platform::MessageAnswer::Ok);
    form.SpeedButton4Click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.SettingsStore, nullptr);
}

TEST(ScratchFolder, RefusesAFolderThatIsALinkOrNotOurs)
{
    QTemporaryDir temp;
    const QString perUser = temp.filePath(QStringLiteral("zolleta-%1").arg(getuid()));
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::link(elsewhere.path(), perUser));

    const QString chosen = platform::PrivateScratchFolder(temp.path());
    ASSERT_FALSE(chosen.isEmpty());
    EXPECT_NE(chosen, perUser + QLatin1Char('/'));
    EXPECT_TRUE(chosen.startsWith(temp.path() + QStringLiteral("/zolleta-")));
    struct stat info {};
    ASSERT_EQ(lstat(QFile::encodeName(chosen).constData(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(ScratchFolder, ClosesAnOwnFolderThatOthersCouldEnter)
{
    QTemporaryDir temp;
    const QString perUser = temp.filePath(QStringLiteral("zolleta-%1").arg(getuid()));
    ASSERT_EQ(mkdir(QFile::encodeName(perUser).constData(), 0777), 0);
    chmod(QFile::encodeName(perUser).constData(), 0777);
    EXPECT_EQ(platform::PrivateScratchFolder(temp.path()), perUser + QLatin1Char('/'));
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(perUser).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

}  // namespace
