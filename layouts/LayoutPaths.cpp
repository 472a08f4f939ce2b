#include "layouts/LayoutFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

// One name for a file however its path is written: the real path through
// any links when it exists, else the tidied absolute path.
QString SameFileKey(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

QString LocatePicture(const LayoutPicture& picture, const QString& layoutFolder)
{
    if (!picture.carriedFile.isEmpty())
        return QFileInfo(picture.carriedFile).isFile() ? picture.carriedFile : QString();
    if (!picture.relativePath.isEmpty()) {
        const QFileInfo besideLayout(QDir(layoutFolder), picture.relativePath);
        if (besideLayout.isFile())
            return QDir::cleanPath(besideLayout.absoluteFilePath());
    }
    if (!picture.absolutePath.isEmpty() && QFileInfo(picture.absolutePath).isFile())
        return picture.absolutePath;
    return {};
}

QStringList WithRecentLayout(QStringList recent, const QString& path)
{
    recent.prepend(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    QStringList kept;
    QStringList keptKeys;
    for (const QString& entry : recent) {
        if (entry.isEmpty())
            continue;
        const QString key = SameFileKey(entry);
        if (keptKeys.contains(key))
            continue;
        keptKeys.append(key);
        kept.append(entry);
        if (kept.size() == MostRecentLayouts)
            break;
    }
    return kept;
}
