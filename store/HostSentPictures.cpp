/*
 * Decides whether a path is a sent picture by two tests, the form of its name and the folder it
 * lies in, and deletes only files that pass both.
 */
#include "store/HostSentPictures.h"

#include "host/gimp-plugin/sent-pictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// One spelling of a folder however its path is written.
QString SameFolderKey(const QString& folder)
{
    // Resolves symbolic links, so a linked cache folder still matches. The result is empty for a
    // folder that does not exist, hence the fallback to the cleaned absolute path.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) : canonical;
}

bool IsSentName(const QString& name)
{
    const QLatin1String prefix(ZOLLETA_SENT_PREFIX);
    const QLatin1String suffix(ZOLLETA_SENT_SUFFIX);
    if (name == QLatin1String(ZOLLETA_SENT_OLD_NAME))
        return true;
    // The six characters glib's g_mkstemp() puts in place of "XXXXXX".
    return name.size() == prefix.size() + 6 + suffix.size() && name.startsWith(prefix) && name.endsWith(suffix);
}

}  // namespace

QString HostSentFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
        .filePath(QLatin1String(ZOLLETA_SENT_FOLDER));
}

bool IsHostSentPictureIn(const QString& path, const QString& sentFolder)
{
    if (path.isEmpty() || sentFolder.isEmpty())
        return false;
    const QFileInfo file(path);
    return IsSentName(file.fileName()) && SameFolderKey(file.absolutePath()) == SameFolderKey(sentFolder);
}

bool IsHostSentPicture(const QString& path)
{
    return IsHostSentPictureIn(path, HostSentFolder());
}

void RemoveHostSentPicture(const QString& path)
{
    // The test makes this callable for any picture: a user's own file elsewhere is left alone.
    if (IsHostSentPicture(path))
        QFile::remove(path);
}
