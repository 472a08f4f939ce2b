#include "platform/ScratchFolder.h"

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

}  // namespace

bool MakePrivateFolder(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    if (mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    return IsPrivateFolderOfOurs(encoded);
}

QString PrivateScratchFolder(const QString& tempFolder)
{
    const QString base = tempFolder.endsWith(QLatin1Char('/')) ? tempFolder
                                                               : tempFolder + QLatin1Char('/');
    const QString perUser = base + PrivateFolderPrefix + QString::number(getuid());
    if (MakePrivateFolder(perUser))
        return perUser + QLatin1Char('/');
    // Someone else holds that name: take a fresh one nobody can predict.
    QByteArray unique = QFile::encodeName(base + PrivateFolderPrefix + QStringLiteral("XXXXXX"));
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

}  // namespace platform
