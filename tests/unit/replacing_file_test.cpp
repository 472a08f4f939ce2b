// Replacing a file whole keeps what the user set on the file it replaces:
// its permissions, and a symbolic link that points at it.
#include "orvimg/replacing_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class ReplacingFileTest : public ::testing::Test {
protected:
    QTemporaryDir folder;

    std::string PathOf(const char* name) const { return QFile::encodeName(folder.filePath(QLatin1String(name))).toStdString(); }

    static void Write(const std::string& path, const QByteArray& content)
    {
        QFile file(QFile::decodeName(QByteArray::fromStdString(path)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    static QByteArray Read(const std::string& path)
    {
        QFile file(QFile::decodeName(QByteArray::fromStdString(path)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static bool Replace(const std::string& path, const QByteArray& content)
    {
        orvimg::ReplacingFile file(path);
        return file.isOpen() && file.write(content.constData(), std::size_t(content.size())) && file.commit();
    }

    static mode_t ModeOf(const std::string& path)
    {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    }

    static bool IsLink(const std::string& path)
    {
        struct stat info {};
        return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
    }

    static std::string LinkTarget(const std::string& path)
    {
        char target[4096];
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
        return length > 0 ? std::string(target, std::size_t(length)) : std::string();
    }

    // Nothing but the named files: no new file left beside them.
    QStringList Names() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name); }
};

// Sets the umask for one test and puts the old one back.
class Umask {
public:
    explicit Umask(mode_t mask) : previous_(::umask(mask)) {}
    ~Umask() { ::umask(previous_); }

private:
    mode_t previous_;
};

TEST_F(ReplacingFileTest, AReplacedFileKeepsItsPermissions)
{
    const Umask mask(022);
    for (const mode_t mode : {mode_t(0640), mode_t(0600), mode_t(0664), mode_t(0444)}) {
        const std::string path = PathOf("layout.zolleta");
        Write(path, "old");
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        ASSERT_TRUE(Replace(path, "new"));
        EXPECT_EQ(Read(path), "new");
        EXPECT_EQ(ModeOf(path), mode) << std::oct << mode;
        ::unlink(path.c_str());
    }
}

TEST_F(ReplacingFileTest, ANewFileTakesThePermissionsOfThePlainOpen)
{
    for (const mode_t mask : {mode_t(022), mode_t(027), mode_t(077), mode_t(002)}) {
        const Umask umask(mask);
        const std::string path = PathOf("page.bmp");
        ASSERT_TRUE(Replace(path, "new"));
        EXPECT_EQ(ModeOf(path), 0666 & ~mask) << "umask " << std::oct << mask;
        ::unlink(path.c_str());
    }
}

TEST_F(ReplacingFileTest, ALinkStaysALinkAndItsTargetIsReplaced)
{
    // A chain of two links, each with a target relative to its own folder.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("pages")));
    const std::string target = PathOf("pages/page.bmp");
    Write(target, "old");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    const std::string inner = PathOf("pages/current.bmp");
    const std::string outer = PathOf("latest.bmp");
    ASSERT_EQ(::symlink("page.bmp", inner.c_str()), 0);
    ASSERT_EQ(::symlink("pages/current.bmp", outer.c_str()), 0);

    ASSERT_TRUE(Replace(outer, "new"));
    EXPECT_TRUE(IsLink(outer));
    EXPECT_TRUE(IsLink(inner));
    EXPECT_EQ(LinkTarget(outer), "pages/current.bmp");
    EXPECT_EQ(LinkTarget(inner), "page.bmp");
    EXPECT_EQ(Read(target), "new");
    EXPECT_EQ(ModeOf(target), mode_t(0640));
    EXPECT_EQ(Names(), QStringList{QStringLiteral("latest.bmp")}) << "the new file was written beside the target";
    EXPECT_EQ(QDir(folder.filePath(QStringLiteral("pages"))).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
              QStringList({QStringLiteral("current.bmp"), QStringLiteral("page.bmp")}));
}

// A link that points nowhere is written through, as a plain open would: the
// user made the link to name the file, so the file appears where it points
// and the link stays. The new file has no old one to take its permissions
// from, so it takes the umask's.
TEST_F(ReplacingFileTest, ADanglingLinkMakesItsTarget)
{
    const Umask mask(027);
    const std::string link = PathOf("latest.bmp");
    ASSERT_EQ(::symlink("not-yet.bmp", link.c_str()), 0);
    ASSERT_TRUE(Replace(link, "new"));
    EXPECT_TRUE(IsLink(link));
    EXPECT_EQ(Read(PathOf("not-yet.bmp")), "new");
    EXPECT_EQ(ModeOf(PathOf("not-yet.bmp")), mode_t(0640));
}

TEST_F(ReplacingFileTest, ALoopOfLinksIsRefusedAndChangesNothing)
{
    const std::string first = PathOf("first.bmp");
    const std::string second = PathOf("second.bmp");
    ASSERT_EQ(::symlink("second.bmp", first.c_str()), 0);
    ASSERT_EQ(::symlink("first.bmp", second.c_str()), 0);
    orvimg::ReplacingFile file(first);
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(file.error(), ELOOP);
    EXPECT_TRUE(IsLink(first) && IsLink(second));
    EXPECT_EQ(Names(), QStringList({QStringLiteral("first.bmp"), QStringLiteral("second.bmp")}));
}

}  // namespace
