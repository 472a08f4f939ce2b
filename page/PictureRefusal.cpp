/*
 * Finds the reason a picture was not placed and words it for the status line or a message box. The
 * RefusalOf functions turn a conversion result, a path or a store into a PictureRefusal, and the
 * text functions get its wording through ReasonOf. RefusedPicturesText takes lines that are
 * already worded and puts a heading above them.
 */
#include "page/PictureRefusal.h"

#include "orvimg/orvimg.h"
#include "store/PictureStore.h"

#include <QFile>
#include <QFontMetrics>

#include <cerrno>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>

namespace {

constexpr int MostListed = 16;

// In the order of PictureRefusal.
const char* const Reasons[] = {
    "no such file",
    "it cannot be opened",
    "not a picture Zolleta can read, or damaged",
    "larger than 300 megapixels",
    "reading it took too long",
    "the picture reader failed on it",
    "it could not be stored (disk full?)",
    "the disk is full",
    "the page holds 64 pictures",
    "Zolleta's picture folder cannot be written (read-only?)",
    "it is not a regular file",
};

// The enum value is the array index, so a new PictureRefusal needs its reason at the same
// position. QLatin1String reads one byte per character, so the reasons must stay in plain ASCII.
QString ReasonOf(PictureRefusal refusal) { return QLatin1String(Reasons[int(refusal)]); }

QString Capitalised(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

}  // namespace

PictureRefusal RefusalOfConversion(int result, bool fileExists, bool fileReadable)
{
    // The file's own state outranks result, so a missing file is told as missing whatever the
    // conversion returned.
    if (!fileExists)
        return PictureRefusal::NoSuchFile;
    if (!fileReadable)
        return PictureRefusal::CannotOpen;
    switch (result) {
    case ORVIMG_TOO_LARGE:
        return PictureRefusal::TooLarge;
    case ORVIMG_TOO_SLOW:
        return PictureRefusal::TooSlow;
    case ORVIMG_READER_FAILED:
        return PictureRefusal::ReaderFailed;
    case ORVIMG_NOT_WRITTEN:
        return PictureRefusal::NotStored;
    case ORVIMG_DISK_FULL:
        return PictureRefusal::DiskFull;
    default:
        return PictureRefusal::Unreadable;
    }
}

std::optional<PictureRefusal> RefusalOfFileKind(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    // A path such as photo.jpg/x, below a regular file, gives ENOTDIR and counts as missing too; a
    // folder that may not be searched gives EACCES and so CannotOpen.
    if (::stat(name.constData(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? PictureRefusal::NoSuchFile : PictureRefusal::CannotOpen;
    if (!S_ISREG(info.st_mode))
        return PictureRefusal::NotAFile;
    // Files in /proc and its like can pass S_ISREG, so the file system's type has to tell them
    // apart. When statfs itself fails, the path counts as regular.
    struct statfs system {};
    if (::statfs(name.constData(), &system) == 0 &&
        (system.f_type == PROC_SUPER_MAGIC || system.f_type == SYSFS_MAGIC || system.f_type == DEBUGFS_MAGIC ||
         system.f_type == TRACEFS_MAGIC || system.f_type == SECURITYFS_MAGIC || system.f_type == CGROUP_SUPER_MAGIC ||
         system.f_type == CGROUP2_SUPER_MAGIC))
        return PictureRefusal::NotAFile;
    return std::nullopt;
}

PictureRefusal RefusalOfStore(const PictureStore* store)
{
    return store && (store->RootNotWritable() || store->FolderNotWritable()) ? PictureRefusal::StoreNotWritable
                                                                              : PictureRefusal::NotStored;
}

QString PictureRefusalText(const QString& fileName, PictureRefusal refusal)
{
    // Both values go into one arg call: with chained calls, a %2 inside a file name would be
    // replaced by the reason.
    return QStringLiteral("%1 not placed: %2").arg(fileName, ReasonOf(refusal));
}

QString FittedRefusalText(const QString& fileName, PictureRefusal refusal, const QFontMetrics& metrics, int width)
{
    const auto fits = [&](const QString& text) { return metrics.horizontalAdvance(text) <= width; };
    const QString whole = PictureRefusalText(fileName, refusal);
    if (fits(whole))
        return whole;
    // The name takes what room the reason leaves. A name shortened to the
    // ellipsis alone tells nothing, and then goes altogether.
    const QString afterName = QStringLiteral(" not placed: ") + ReasonOf(refusal);
    const QString ellipsis(QChar(0x2026));
    // In a line of 200 pixels whose reason takes 150, the name is tried at 50, then 49 and on
    // down.
    for (int room = width - metrics.horizontalAdvance(afterName); room > 0; --room) {
        const QString name = metrics.elidedText(fileName, Qt::ElideMiddle, room);
        if (name.isEmpty() || name == ellipsis)
            break;
        // Letters drawn together may take a pixel more than apart.
        if (fits(name + afterName))
            return name + afterName;
    }
    const QString withoutName = QStringLiteral("Not placed: ") + ReasonOf(refusal);
    if (fits(withoutName))
        return withoutName;
    // Returned without a width test, and capitalised since it now opens the line.
    return Capitalised(ReasonOf(refusal));
}

QString ListedForMessage(const QStringList& lines)
{
    QString text;
    // Each line brings its own leading break, which after the heading's final one leaves an empty
    // line between them.
    for (qsizetype index = 0; index < lines.size() && index < MostListed; ++index)
        text += QLatin1Char('\n') + lines.at(index);
    if (lines.size() > MostListed)
        text += QStringLiteral("\n… and %1 more").arg(lines.size() - MostListed);
    return text;
}

QString RefusedPicturesText(const QStringList& refusals, int batchSize)
{
    return QStringLiteral("%1 of the %2 pictures could not be placed:\n").arg(refusals.size()).arg(batchSize) +
           ListedForMessage(refusals);
}
