#include "platform/PendingReplacements.h"

#include "platform/FilePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>

namespace platform {
namespace {

// A note holds one path; far shorter than this.
constexpr qint64 LargestNoteBytes = 16384;

bool IsPartialFileName(const QString& name)
{
    static const QRegularExpression partial(QStringLiteral("^\\..+\\.[0-9a-f]{16}$"));
    return partial.match(name).hasMatch();
}

}  // namespace

QString DefaultPendingReplacementsFolder()
{
    return UserBaseFolder("XDG_STATE_HOME", QStringLiteral(".local/state")) + QStringLiteral("/zolleta/replacing");
}

QString NotePendingReplacement(const QString& partialFile, const QString& notes)
{
    const QString name = QFileInfo(partialFile).fileName();
    if (!IsPartialFileName(name) || !QDir().mkpath(notes))
        return {};
    // Named by the partial file's own random ending, which no other
    // replacement under way shares.
    const QString note = notes + QLatin1Char('/') + name.right(16);
    QFile file(note);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    const QByteArray path = QFile::encodeName(QFileInfo(partialFile).absoluteFilePath());
    if (file.write(path) != path.size()) {
        file.close();
        QFile::remove(note);
        return {};
    }
    return note;
}

void ForgetPendingReplacement(const QString& note)
{
    if (!note.isEmpty())
        QFile::remove(note);
}

int RemoveAbandonedReplacements(const QString& notes)
{
    int removed = 0;
    const QDir folder(notes);
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile note(folder.filePath(name));
        if (note.open(QIODevice::ReadOnly) && note.size() < LargestNoteBytes) {
            const QByteArray partial = note.readAll();
            // Only a regular file of the partial files' form goes; a link
            // or a folder of that name is nobody's half-written file.
            struct stat info {};
            if (IsPartialFileName(QFileInfo(QFile::decodeName(partial)).fileName()) &&
                ::lstat(partial.constData(), &info) == 0 && S_ISREG(info.st_mode) && ::unlink(partial.constData()) == 0)
                ++removed;
        }
        note.close();
        QFile::remove(folder.filePath(name));
    }
    return removed;
}

}  // namespace platform
