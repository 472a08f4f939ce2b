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

}  // namespace

QString PrivateScratchFolder(const QString& tempFolder)
{
    const QString base = tempFolder.endsWith(QLatin1Char('/')) ? tempFolder
                                                               : tempFolder + QLatin1Char('/');
    const QByteArray perUser = QFile::encodeName(base + QStringLiteral("zolleta-%1").arg(getuid()));
    if (mkdir(perUser.constData(), 0700) == 0 || errno == EEXIST) {
        if (IsPrivateFolderOfOurs(perUser))
            return QFile::decodeName(perUser) + QLatin1Char('/');
    }
    // Someone else holds that name: take a fresh one nobody can predict.
    QByteArray unique = QFile::encodeName(base + QStringLiteral("zolleta-XXXXXX"));
    if (mkdtemp(unique.data()))
        return QFile::decodeName(unique) + QLatin1Char('/');
    return {};
}

void RemovePrivateScratchFolder(const QString& folder)
{
    if (!folder.isEmpty())
        rmdir(QFile::encodeName(folder).constData());
}

}  // namespace platform
