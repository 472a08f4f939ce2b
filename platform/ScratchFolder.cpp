#include "platform/ScratchFolder.h"

#include <QFile>
#include <QRegularExpression>

#include <QByteArray>
#include <QDir>

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

bool IsPrivateFolderOfOurs(const QByteArray& path)
{
    struct stat info {};
    if (lstat(path.constData(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode) || info.st_uid != getuid())
        return false;
    if ((info.st_mode & 077) != 0 && chmod(path.constData(), 0700) != 0)
        return false;
    return true;
}

// Every folder this program makes for itself in a shared folder.
const QString PrivateFolderPrefix = QStringLiteral("zolleta-");

// What one expansion of a variable may hold, as the folder path is kept in a
// buffer of 256 characters with its terminator.
constexpr int ExpansionLimit = 255;

QString UsableValue(const EnvironmentLookup& lookup, const char* name)
{
    const QString value = lookup(name);
    if (value.isEmpty() || value.toUtf8().size() > ExpansionLimit)
        return {};
    return value;
}

QString WithTrailingSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

}  // namespace

QString SystemEnvironment(const char* name)
{
    if (!qEnvironmentVariableIsSet(name))
        return {};
    return qEnvironmentVariable(name);
}

TempFolderChoice ResolveTempFolder(const EnvironmentLookup& lookup)
{
    for (const char* name : {"TEMP", "TMP"}) {
        const QString value = UsableValue(lookup, name);
        if (!value.isEmpty())
            return {WithTrailingSlash(value), true};
    }
    // Neither is defined: a literal "%tmp%" folder below the current folder
    // would be useless, so take the system's temporary folder.
    const QString system = UsableValue(lookup, "TMPDIR");
    return {WithTrailingSlash(system.isEmpty() ? QStringLiteral("/tmp") : system), false};
}

QString PerUserTempFolder(const QString& tempFolder)
{
    const QString perUser = WithTrailingSlash(tempFolder) + PrivateFolderPrefix + QString::number(getuid());
    return MakePrivateFolder(perUser) ? perUser + QLatin1Char('/') : QString();
}

bool MakePrivateFolder(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    if (mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    return IsPrivateFolderOfOurs(encoded);
}

QString PrivateScratchFolder(const QString& tempFolder)
{
    const QString perUser = PerUserTempFolder(tempFolder);
    if (!perUser.isEmpty())
        return perUser;
    // Someone else holds that name: take a fresh one nobody can predict.
    QByteArray unique = QFile::encodeName(WithTrailingSlash(tempFolder) + PrivateFolderPrefix + QStringLiteral("XXXXXX"));
    if (mkdtemp(unique.data()))
        return QFile::decodeName(unique) + QLatin1Char('/');
    return {};
}

void RemovePrivateScratchFolder(const QString& folder)
{
    QString name = folder;
    while (name.endsWith(QLatin1Char('/')))
        name.chop(1);
    if (!name.section(QLatin1Char('/'), -1).startsWith(PrivateFolderPrefix))
        return;
    rmdir(QFile::encodeName(name).constData());
}

int RemoveAbandonedPartialFiles(const QString& folder)
{
    static const QRegularExpression partial(QStringLiteral("^\\..+\\.[0-9a-f]{16}$"));
    int removed = 0;
    const QDir files(folder);
    for (const QString& name : files.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (partial.match(name).hasMatch() && QFile::remove(files.filePath(name)))
            ++removed;
    return removed;
}

}  // namespace platform
