// The main window's start-up and close sequence.
#include "app/Unit1.h"
#include "page/SlotWidgets.h"
#include "platform/MessageBox.h"
#include "platform/ScratchFolder.h"
#include "platform/SingleInstance.h"
#include "private_environment.h"
#include "tests/support/PlatformDoubles.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QImage>
#include <QLockFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

// Puts a white 4 x 4 picture into the given slot and makes that slot current. The helper returns
// void because ASSERT_TRUE needs it; a failed assertion leaves this function alone, so MakeCurrent
// is skipped but the calling test goes on.
void PlaceFakePicture(TForm1& form, int index)
{
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::white);
    ASSERT_TRUE(form.PutPictureInSlot(index, picture, QRect(30, 30, 40, 40), 1.0, 1.0));
    form.MakeCurrent(index);
}

TEST(MainWindowLifecycle, StartsWithAnEmptyPageAndAPrivateScratchFile)
{
    // Declared before the form, so it is in place when the form's constructor runs and is
    // destroyed after the form.
    PrivateEnvironment environment;
    TForm1 form;
    EXPECT_EQ(form.PageState().CurrentImage, -1);
    EXPECT_EQ(form.PageState().ImageCount, 0);
    EXPECT_EQ(form.GestureState().DragMode, DragNone);
    EXPECT_EQ(form.PageState().PasteFrame, QRect(30, 30, 150, 150));
    EXPECT_TRUE(form.windowTitle().startsWith(QLatin1String(WindowTitlePrefix)));
    EXPECT_TRUE(form.FileNames().ProgramFolder.endsWith(QLatin1Char('/')));
    EXPECT_EQ(form.FileNames().ExchangeFile, form.FileNames().ProgramFolder + QStringLiteral("orvimg.bmp"));

    // The scratch file lies in a folder of its own that only we can enter.
    const QFileInfo scratch(form.FileNames().ScratchFile);
    EXPECT_EQ(scratch.fileName(), QStringLiteral("zolt.bmp"));
    // The folder name ends in the numeric user id: user 1000 gets zolleta-1000, and another user
    // gets a different name.
    EXPECT_EQ(scratch.path(), environment.Temp() + QStringLiteral("/zolleta-%1").arg(getuid()));
    struct stat info {};
    // lstat looks at the path itself, so a link to a folder would fail the S_ISDIR check below
    // instead of passing as its target.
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
    // Slot 40 lies far from slot 0 and is now the current one, so a close that freed just the
    // current slot, or stopped at the first free one, would leave a slot in use.
    PlaceFakePicture(form, 40);
    // Created here so that the check after closing shows a real deletion and cannot pass because
    // the file was absent all along.
    QFile scratch(form.FileNames().ScratchFile);
    ASSERT_TRUE(scratch.open(QIODevice::WriteOnly));
    scratch.close();

    form.close();
    EXPECT_EQ(form.PageState().ImageCount, 0);
    EXPECT_EQ(form.PageState().CurrentImage, -1);
    EXPECT_FALSE(form.PageState().SlotTable[0].InUse);
    EXPECT_FALSE(form.PageState().SlotTable[40].InUse);
    EXPECT_EQ(form.Settings(), nullptr);
    EXPECT_FALSE(QFile::exists(form.FileNames().ScratchFile));
    EXPECT_TRUE(QFile::exists(environment.SettingsFile()));

    // A second close does not run the sequence again.
    form.close();
    EXPECT_EQ(form.Settings(), nullptr);
}

TEST(MainWindowLifecycle, ExitAsksAndOnlyOkCloses)
{
    PrivateEnvironment environment;
    TForm1 form;
    form.show();
    platform::ScriptedMessageBoxes boxes;
    // The answer must be queued before the click, because the click asks its question before it
    // returns.
    boxes.QueueAnswer(platform::MessageAnswer::Cancel);
    form.SpeedButton4Click();
    // ASSERT stops the test if no box came up, since the lines below read element 0.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, QStringLiteral("Exit Zolleta?"));
    EXPECT_EQ(boxes.Shown()[0].caption, QStringLiteral("Zolleta"));
    EXPECT_EQ(boxes.Shown()[0].icon, platform::MessageIcon::Warning);
    EXPECT_EQ(boxes.Shown()[0].buttons, platform::MessageButtons::OkCancel);
    EXPECT_TRUE(form.isVisible());
    // Closing drops the settings object, so a non-null pointer here shows that Cancel did not get
    // that far.
    EXPECT_NE(form.Settings(), nullptr);

    boxes.QueueAnswer(platform::MessageAnswer::Ok);
    form.SpeedButton4Click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.Settings(), nullptr);
}

TEST(ScratchFolder, RefusesAFolderThatIsALinkOrNotOurs)
{
    QTemporaryDir temp;
    const QString perUser = temp.filePath(QStringLiteral("zolleta-%1").arg(getuid()));
    QTemporaryDir elsewhere;
    // The link points to a real folder of the same user, so a check that followed links would find
    // nothing wrong with it.
    ASSERT_TRUE(QFile::link(elsewhere.path(), perUser));

    const QString chosen = platform::PrivateScratchFolder(temp.path());
    ASSERT_FALSE(chosen.isEmpty());
    // The returned path ends in a slash, so one is added before comparing; otherwise the strings
    // would differ even if the link had been chosen.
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
    // mkdir subtracts the umask from the mode it is given, so a umask of 022 would leave 0755.
    // chmod is not subject to it and really opens the folder to others.
    chmod(QFile::encodeName(perUser).constData(), 0777);
    // An own folder that is too open is kept under the same name and tightened to 0700, unlike the
    // link above, which leads to another name.
    EXPECT_EQ(platform::PrivateScratchFolder(temp.path()), perUser + QLatin1Char('/'));
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(perUser).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// Without a private scratch folder the scratch file lies in the temporary
// folder itself, which closing must leave in place even when it is empty.
TEST(ScratchFolder, OnlyAFolderOfOurOwnIsRemoved)
{
    QTemporaryDir temp;
    const QString users = temp.filePath(QStringLiteral("tmp"));
    const QString ours = platform::PrivateScratchFolder(temp.path());
    ASSERT_TRUE(QDir().mkpath(users));
    ASSERT_FALSE(ours.isEmpty());

    // Both spellings are tried because PrivateScratchFolder returns paths with a trailing slash,
    // and the last part of such a path is empty when split at the slashes.
    platform::RemovePrivateScratchFolder(users);
    platform::RemovePrivateScratchFolder(users + QLatin1Char('/'));
    EXPECT_TRUE(QFileInfo(users).isDir());
    platform::RemovePrivateScratchFolder(ours);
    EXPECT_FALSE(QFileInfo::exists(ours));
}

TEST(MainWindowLifecycle, SettingsThatCannotBeWrittenAreReportedOnStandardError)
{
    PrivateEnvironment environment;
    // The form is built before the folder takes the place of the settings file, so start-up still
    // meets a free path and the failure belongs to closing.
    auto form = std::make_unique<TForm1>();
    // A folder where the file should be: the settings cannot be written.
    ASSERT_TRUE(QDir().mkpath(environment.SettingsFile()));
    // Capturing has to start before the close that writes the message; GetCapturedStderr ends it
    // and returns the text.
    testing::internal::CaptureStderr();
    form->close();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("settings could not be written"), std::string::npos) << said;
    EXPECT_NE(said.find(environment.SettingsFile().toStdString()), std::string::npos) << said;
}

// Without a runtime folder the lock and the socket must not lie in the
// shared temporary folder, where a file of another user under the same name
// would stop the start.
class InstanceWithoutRuntimeFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old values are read before the first change below. sharedTemp and cache are members,
        // built before SetUp, so they lie under the original TMPDIR.
        saved_ = {{"XDG_RUNTIME_DIR", qgetenv("XDG_RUNTIME_DIR")}, {"TMPDIR", qgetenv("TMPDIR")},
                  {"XDG_CACHE_HOME", qgetenv("XDG_CACHE_HOME")}};
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", sharedTemp.path().toUtf8());
        qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    }
    void TearDown() override
    {
        for (const auto& [name, value] : saved_) {
            // qgetenv returns an empty array both for an unset variable and for an empty one, so
            // either is restored as unset.
            if (value.isEmpty())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }

    static bool IsPrivateFolder(const QString& path)
    {
        // info is read only after lstat succeeded, so a missing path gives false. A link, a folder
        // of another user or a mode such as 0755 gives false too.
        struct stat info {};
        return lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
               info.st_uid == getuid() && (info.st_mode & 0777) == 0700;
    }

    QTemporaryDir sharedTemp;
    QTemporaryDir cache;
    std::vector<std::pair<const char*, QByteArray>> saved_;
};

TEST_F(InstanceWithoutRuntimeFolder, PlantedLockInTheSharedFolderDoesNotStopTheStart)
{
    const QString planted = sharedTemp.filePath(QStringLiteral("zolleta-%1").arg(getuid()));
    // The lock object lives to the end of the test, so the lock is still held while Claim runs.
    QLockFile plantedLock(planted + QStringLiteral(".lock"));
    ASSERT_TRUE(plantedLock.tryLock(0));

    const QString base = platform::SingleInstanceBaseName();
    // The base name is a path prefix for files, so the folder that holds it is what must be
    // private.
    EXPECT_TRUE(IsPrivateFolder(QFileInfo(base).path())) << base.toStdString();
    platform::SingleInstance instance(base);
    EXPECT_EQ(instance.Claim(), platform::SingleInstance::Outcome::FirstCopy);
}

TEST_F(InstanceWithoutRuntimeFolder, PerUserNameTakenInTheSharedFolderFallsBackToTheHome)
{
    // A plain file occupies the per-user name here, so no folder can be made under it; in the test
    // above that name itself was still free.
    QFile taken(sharedTemp.filePath(QStringLiteral("zolleta-%1").arg(getuid())));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();

    const QString base = platform::SingleInstanceBaseName();
    EXPECT_TRUE(base.startsWith(cache.path() + QLatin1Char('/'))) << base.toStdString();
    EXPECT_TRUE(IsPrivateFolder(QFileInfo(base).path())) << base.toStdString();
}

}  // namespace
