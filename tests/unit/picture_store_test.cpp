// The picture store: a private folder per run in the user's cache folder,
// gone when the run ends; what a killed run left is removed at a later
// start, never what a running copy still holds.
#include "store/PictureStore.h"
#include "tests/unit/orvimg_test_support.h"
#include "tests/unit/read_only_folder.h"
#include "page/ImageSlots.h"
#include "page/PictureRefusal.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTransform>
#include <QTemporaryDir>
#include <memory>
#include <cerrno>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

QStringList RunFolders(const QString& root)
{
    return QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// What a run killed with SIGKILL leaves: its folder with pictures and the
// lock file, which nobody holds any more.
void LeaveKilledRun(const QString& root, const QString& name)
{
    ASSERT_TRUE(QDir().mkpath(root + QLatin1Char('/') + name));
    for (const char* file : {"/.run.lock", "/picture-1.bmp", "/picture-2.screen.bmp"}) {
        QFile leftover(root + QLatin1Char('/') + name + QLatin1String(file));
        ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
        leftover.write("BM");
    }
}

TEST(PictureStore, KilledRunsDoNotPileUpAndRunningOnesAreLeftAlone)
{
    QTemporaryDir cache;
    const QString root = cache.filePath(QStringLiteral("zolleta/pictures"));
    auto running = std::make_unique<PictureStore>(root);
    ASSERT_TRUE(running->IsReady());
    const QString runningFolder = QFileInfo(running->Folder()).fileName();
    // Over several starts, each after a run that was killed.
    for (int start = 0; start < 3; ++start) {
        LeaveKilledRun(root, QStringLiteral("run-killed%1").arg(start));
        PictureStore next(root);
        ASSERT_TRUE(next.IsReady());
        QStringList expected {runningFolder, QFileInfo(next.Folder()).fileName()};
        expected.sort();
        EXPECT_EQ(RunFolders(root), expected) << "the running copy's folder and this start's";
        EXPECT_EQ(QDir(running->Folder()).entryList(QDir::Files | QDir::Hidden), QStringList({".run.lock"}));
    }
    running.reset();
    EXPECT_EQ(RunFolders(root), QStringList());
}

// A cache folder that cannot be written is told as such, not as a full
// disk, for every picture: the root itself, or the folder it would be made
// in.
TEST(PictureStore, AFolderThatCannotBeWrittenIsToldAsSuch)
{
    QTemporaryDir folder;
    const QString picture = folder.filePath(QStringLiteral("picture.png"));
    ASSERT_TRUE(orvimg_test::quadrantPicture(20, 10).save(picture));
    for (const QString& root : {folder.filePath(QStringLiteral("cache")), folder.filePath(QStringLiteral("cache/zolleta/pictures"))}) {
        SCOPED_TRACE(root.toStdString());
        const QString cache = folder.filePath(QStringLiteral("cache"));
        ReadOnlyFolder readOnly(cache);
        if (!readOnly.Made())
            GTEST_SKIP() << readOnly.WhyNot().toStdString();
        PictureStore store(root);
        EXPECT_FALSE(store.IsReady());
        EXPECT_TRUE(store.RootNotWritable());
        const ConvertedPicture converted = ConvertPictureIntoStore(store, picture, {});
        EXPECT_FALSE(converted.picture);
        ASSERT_TRUE(converted.refusal);
        EXPECT_EQ(*converted.refusal, PictureRefusal::StoreNotWritable);
        EXPECT_TRUE(PictureRefusalText(QStringLiteral("picture.png"), *converted.refusal)
                        .contains(QStringLiteral("picture folder cannot be written")));
    }
    // A store that can be made says nothing of the kind...
    PictureStore writable(folder.filePath(QStringLiteral("other")));
    EXPECT_TRUE(writable.IsReady());
    EXPECT_FALSE(writable.RootNotWritable());
    EXPECT_FALSE(writable.FolderNotWritable());
    // ...until its folder is made read-only while it runs.
    ReadOnlyFolder since(writable.Folder());
    ASSERT_TRUE(since.Made());
    EXPECT_TRUE(writable.FolderNotWritable());
    const ConvertedPicture refused = ConvertPictureIntoStore(writable, picture, {});
    ASSERT_TRUE(refused.refusal);
    EXPECT_EQ(*refused.refusal, PictureRefusal::StoreNotWritable);
}

TEST(PictureStore, APictureKeptInTheStoreIsLosslessAndLeavesWithItsLastUser)
{
    QTemporaryDir cache;
    PictureStore store(cache.filePath(QStringLiteral("pictures")));
    QImage picture(3000, 1000, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    picture.setPixelColor(2999, 999, QColor(1, 2, 3));
    StoredPictureRef stored = store.Keep(picture);
    ASSERT_TRUE(stored);
    EXPECT_EQ(QImageReader(stored->File()).format(), QByteArray("png"));
    EXPECT_EQ(stored->Size(), QSize(3000, 1000));
    EXPECT_EQ(stored->Turns(), 0);
    EXPECT_EQ(stored->LoadScreenCopy().size(), QSize(1280, 427));
    EXPECT_TRUE(stored->Load() == picture) << "every pixel as it was";
    StoredPictureRef alsoHeld = stored;
    stored.reset();
    EXPECT_EQ(QDir(store.Folder()).entryList(QDir::Files).size(), 2);
    alsoHeld.reset();
    EXPECT_EQ(QDir(store.Folder()).entryList(QDir::Files), QStringList());
}

// A pasted picture with a profile of its own keeps its colours and its
// profile in the store, for the printer's profile to convert from; what
// the screen and the page bitmap get is sRGB.
TEST(PictureStore, APictureKeepsItsProfileAndIsShownInSrgb)
{
    QTemporaryDir cache;
    PictureStore store(cache.filePath(QStringLiteral("pictures")));
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(40, 160, 90));
    picture.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
    QImage inSrgb = picture.convertedToColorSpace(QColorSpace(QColorSpace::SRgb));
    const QColor expected = inSrgb.pixelColor(0, 0);
    ASSERT_FALSE(orvimg_test::near(expected, QColor(40, 160, 90), 5)) << "Adobe RGB differs from sRGB here";

    StoredPictureRef stored = store.Keep(picture);
    ASSERT_TRUE(stored);
    const QImage kept(stored->File());
    EXPECT_EQ(kept.colorSpace(), picture.colorSpace());
    EXPECT_EQ(kept.pixelColor(10, 10), QColor(40, 160, 90));
    for (const QImage& shown : {stored->LoadScreenCopy(), stored->Load()}) {
        ASSERT_FALSE(shown.isNull());
        EXPECT_TRUE(orvimg_test::near(shown.pixelColor(10, 10), expected, 3))
            << shown.pixelColor(10, 10).name().toStdString() << " for " << expected.name().toStdString();
    }
}

TEST(PictureStore, TurnedPicturesShareTheOriginalWhichGoesWithTheLastOfThem)
{
    QTemporaryDir cache;
    PictureStore store(cache.filePath(QStringLiteral("pictures")));
    const QImage picture = orvimg_test::quadrantPicture(60, 40);
    StoredPictureRef upright = store.Keep(picture);
    ASSERT_TRUE(upright);
    StoredPictureRef turned = store.KeepWithScreenCopy(upright->Original(), 1, QSize(40, 60),
                                                       picture.transformed(QTransform().rotate(90)), {});
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->File(), upright->File());
    // The worker turns it when every pixel is needed, a band as the whole.
    EXPECT_TRUE(turned->Load() == picture.transformed(QTransform().rotate(90)));
    const QImage rows = turned->LoadRows(30, 10);
    ASSERT_EQ(rows.size(), QSize(40, 60));
    EXPECT_EQ(rows.pixelColor(0, 30), turned->Load().pixelColor(0, 30));
    EXPECT_EQ(rows.pixelColor(39, 39), turned->Load().pixelColor(39, 39));

    upright.reset();
    EXPECT_EQ(QDir(store.Folder()).entryList(QDir::Files).size(), 3)
        << "the original, the turned screen copy and the whole picture the rows are read from";
    EXPECT_TRUE(turned->Load() == picture.transformed(QTransform().rotate(90)));
    turned.reset();
    EXPECT_EQ(QDir(store.Folder()).entryList(QDir::Files), QStringList());
}

struct stat FileStatus(const QString& path)
{
    struct stat status {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status;
}

TEST(PictureStore, LinkOrCopyMakesASecondNameOrACopyAndNeverOverwrites)
{
    QTemporaryDir folder;
    const QString original = folder.filePath(QStringLiteral("original.bmp"));
    const QByteArray bytes(100'000, 'x');
    {
        QFile file(original);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    const QString linked = folder.filePath(QStringLiteral("linked.bmp"));
    ASSERT_TRUE(LinkOrCopy(original, linked));
    EXPECT_EQ(FileStatus(linked).st_ino, FileStatus(original).st_ino);

    // A name already taken is left as it is.
    const QString taken = folder.filePath(QStringLiteral("taken.bmp"));
    {
        QFile file(taken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("mine");
    }
    EXPECT_FALSE(LinkOrCopy(original, taken));
    QFile kept(taken);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("mine"));

    // No link reaches another file system: the file is copied.
    QTemporaryDir memory(QStringLiteral("/dev/shm/zolleta-test-XXXXXX"));
    if (!memory.isValid() || FileStatus(memory.path()).st_dev == FileStatus(folder.path()).st_dev)
        GTEST_SKIP() << "no second file system to copy to";
    const QString copied = memory.filePath(QStringLiteral("copied.bmp"));
    ASSERT_TRUE(LinkOrCopy(original, copied));
    EXPECT_NE(FileStatus(copied).st_dev, FileStatus(original).st_dev);
    QFile copy(copied);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), bytes);
}

TEST(PictureStore, CloneOrCopyMakesAFileOfItsOwnThatTheUsersChangesDoNotReach)
{
    QTemporaryDir folder;
    const QString original = folder.filePath(QStringLiteral("photo.jpg"));
    const QByteArray bytes(300'000, 'p');
    ASSERT_TRUE(orvimg_test::writeFile(original, bytes));
    const QString kept = folder.filePath(QStringLiteral("kept.jpg"));
    ASSERT_EQ(CloneOrCopy(original, kept), 0);
    EXPECT_NE(FileStatus(kept).st_ino, FileStatus(original).st_ino);
    EXPECT_EQ(orvimg_test::readFile(kept), bytes);

    // A program that rewrites the user's file in place leaves the kept one.
    {
        QFile file(original);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.write("changed");
    }
    EXPECT_EQ(orvimg_test::readFile(kept), bytes);

    // A name already taken is left as it is; a missing file leaves nothing.
    EXPECT_EQ(CloneOrCopy(original, kept), EEXIST);
    EXPECT_EQ(orvimg_test::readFile(kept), bytes);
    const QString fromNothing = folder.filePath(QStringLiteral("none.jpg"));
    EXPECT_EQ(CloneOrCopy(folder.filePath(QStringLiteral("gone.jpg")), fromNothing), ENOENT);
    EXPECT_FALSE(QFileInfo::exists(fromNothing));
}

}  // namespace
