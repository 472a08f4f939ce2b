// Pictures from GIMP's "Send to Zolleta": known by their folder and name,
// and removed only when they are such a picture.
#include "store/HostSentPictures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The sent folder is passed in here, so the outcome does not depend on the cache folder set in the
// environment. Only folders and a link are created, never the pictures, so each row must be
// decided without the file existing.
TEST(HostSentPictures, AreTheSendsOwnNamesInTheSendsOwnFolder)
{
    QTemporaryDir temporary;
    const QDir root(temporary.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("cache/zolleta")) && root.mkpath(QStringLiteral("photos")));
    const QString sent = root.filePath(QStringLiteral("cache/zolleta"));
    ASSERT_TRUE(QFile::link(sent, root.filePath(QStringLiteral("link"))));
    // The accepted names have six characters after the last hyphen, as in a1B2c3, or no such part
    // at all; "toolong" has seven and is refused.
    const struct {
        const char* path;   // in the temporary folder
        bool isSent;
    } cases[] = {
        {"cache/zolleta/from-gimp-a1B2c3.bmp", true},
        {"cache/zolleta/from-gimp.bmp", true},                     // what an older plug-in wrote
        {"cache/zolleta/../zolleta/from-gimp-a1B2c3.bmp", true},
        {"link/from-gimp-a1B2c3.bmp", true},                       // the same folder through a link
        {"photos/from-gimp-a1B2c3.bmp", false},                    // the user's own file of that name
        {"cache/from-gimp-a1B2c3.bmp", false},
        {"cache/zolleta/holiday.bmp", false},
        {"cache/zolleta/from-gimp-a1B2c3.bmp.part", false},
        {"cache/zolleta/from-gimp-toolong.bmp", false},
    };
    for (const auto& row : cases)
        EXPECT_EQ(IsHostSentPictureIn(root.filePath(QLatin1String(row.path)), sent), row.isSent) << row.path;
    EXPECT_FALSE(IsHostSentPictureIn(QString(), sent));
}

TEST(HostSentPictures, RemovingTouchesOnlySentPictures)
{
    QTemporaryDir temporary;
    const QDir root(temporary.path());
    // qgetenv gives an empty array for an unset variable as well as an empty one, so this flag is
    // needed to restore the right state at the end.
    const bool cacheWasSet = qEnvironmentVariableIsSet("XDG_CACHE_HOME");
    const QByteArray cacheBefore = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(root.filePath(QStringLiteral("cache"))));
    // Stops the test before anything is removed if the folder is not the one under the temporary
    // directory.
    ASSERT_EQ(HostSentFolder(), root.filePath(QStringLiteral("cache/zolleta")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("cache/zolleta")) && root.mkpath(QStringLiteral("photos")));
    const QString sent = root.filePath(QStringLiteral("cache/zolleta/from-gimp-Qx81zA.bmp"));
    const QString own = root.filePath(QStringLiteral("photos/from-gimp-Qx81zA.bmp"));
    // Both files get the same name, so only the folder can tell them apart. Each is closed when
    // its QFile leaves scope.
    for (const QString& path : {sent, own}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    EXPECT_TRUE(IsHostSentPicture(sent));
    RemoveHostSentPicture(own);
    RemoveHostSentPicture(sent);
    EXPECT_FALSE(QFile::exists(sent));
    EXPECT_TRUE(QFile::exists(own));
    if (cacheWasSet)
        qputenv("XDG_CACHE_HOME", cacheBefore);
    else
        qunsetenv("XDG_CACHE_HOME");
}

}  // namespace
