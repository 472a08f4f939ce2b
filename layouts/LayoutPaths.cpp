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
    QStringList candidates;
    if (!picture.relativePath.isEmpty())
        candidates.append(QDir::cleanPath(QFileInfo(QDir(layoutFolder), picture.relativePath).absoluteFilePath()));
    if (!picture.absolutePath.isEmpty())
        candidates.append(picture.absolutePath);
    for (const QString& candidate : candidates)
        if (QFileInfo(candidate).isFile())
            return candidate;
    // Something that is there but no file (a pipe, a device, a folder) is
    // refused as what it is, not as missing.
    for (const QString& candidate : candidates)
        if (QFileInfo::exists(candidate))
            return candidate;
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
