// A run killed while it saves over the user's file leaves the hidden new
// file beside it; the note in the state folder lets the next start remove
// that file, and nothing else.
#include "platform/PendingReplacements.h"
#include "platform/ReplacingDevice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot);
}

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class PendingReplacements : public ::testing::Test {
protected:
    QTemporaryDir root;
    QString documents = root.filePath(QStringLiteral("documents"));
    QString notes = root.filePath(QStringLiteral("state/replacing"));
    QString layout = documents + QStringLiteral("/page.zolleta");

    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(documents));
        ASSERT_TRUE(Write(layout, "the old layout"));
    }

    // A save over the layout that is killed half-way: the child ends at once,
    // as a killed run does, without removing anything.
    void KilledSave()
    {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            platform::ReplacingDevice file(layout, notes);
            const bool written = file.IsOpen() && file.Device().write("half of the new") == 15 && file.Device().flush();
            ::_exit(written ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
};

TEST_F(PendingReplacements, AStartRemovesWhatAKilledSaveLeftAndTheNote)
{
    KilledSave();
    ASSERT_EQ(Entries(documents).size(), 2) << Entries(documents).join(u' ').toStdString();
    ASSERT_EQ(Entries(notes).size(), 1);

    EXPECT_EQ(platform::RemoveAbandonedReplacements(notes), 1);
    EXPECT_EQ(Entries(documents), QStringList{QStringLiteral("page.zolleta")});
    EXPECT_EQ(Read(layout), "the old layout");
    EXPECT_TRUE(Entries(notes).isEmpty());
}

TEST_F(PendingReplacements, ASaveThatEndsEitherWayLeavesNoNote)
{
    {
        platform::ReplacingDevice file(layout, notes);
        ASSERT_TRUE(file.IsOpen());
        EXPECT_EQ(Entries(notes).size(), 1);
        file.Device().write("the new layout");
        ASSERT_TRUE(file.Commit(platform::ReplacingDevice::Sync::Skip));
    }
    EXPECT_EQ(Read(layout), "the new layout");
    {
        platform::ReplacingDevice file(layout, notes);
        file.Device().write("abandoned");
        file.Abandon();
    }
    EXPECT_TRUE(Entries(notes).isEmpty());
    EXPECT_EQ(Entries(documents), QStringList{QStringLiteral("page.zolleta")});
}

// A note names only a hidden partial file; whatever else it may name (the
// user's own file, a link of that form, a folder) stays.
TEST_F(PendingReplacements, ANoteRemovesNothingButAPartialFile)
{
    const QString photo = documents + QStringLiteral("/photo.jpg");
    const QString link = documents + QStringLiteral("/.photo.jpg.0123456789abcdef");
    const QString folder = documents + QStringLiteral("/.album.fedcba9876543210");
    ASSERT_TRUE(Write(photo, "a photo"));
    ASSERT_TRUE(QFile::link(photo, link));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(notes));
    int number = 0;
    for (const QString& named : {photo, link, folder})
        ASSERT_TRUE(Write(notes + QStringLiteral("/%1").arg(++number, 16, 16, QLatin1Char('0')), QFile::encodeName(named)));

    EXPECT_EQ(platform::RemoveAbandonedReplacements(notes), 0);
    EXPECT_EQ(Read(photo), "a photo");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(Entries(notes).isEmpty());
}

}  // namespace
