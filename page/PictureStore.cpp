/*
 * Keeps pictures as bitmap files in a folder of this run, each beside a copy for the screen. The
 * constructor locks a new run folder, and the destructor removes that folder before it lets the
 * lock go. A run folder whose lock is free was therefore left behind, and the next start removes
 * it. The Keep methods return a picture only when both its files are in place, and null otherwise.
 */
#include "page/PictureStore.h"

#include "page/BmpWriter.h"
#include "page/SlotWidgets.h"

#include <QDir>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QString LockName = QStringLiteral(".run.lock");
const QString RunPrefix = QStringLiteral("run-");

}  // namespace

// The caller owns the descriptor, and closing it frees the lock. The kernel also frees it when the
// process dies, which is how a later start recognises an abandoned folder. LOCK_NB makes a lock
// held elsewhere give -1 at once instead of waiting.
int LockFolder(const QString& folder)
{
    const int descriptor =
        ::open(QFile::encodeName(folder + QLatin1Char('/') + LockName).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return -1;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

QString PictureStore::DefaultRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/zolleta/pictures");
}

PictureStore::PictureStore(const QString& root)
{
    if (!QDir().mkpath(root))
        return;
    QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    RemoveAbandonedRunFolders(root);
    QTemporaryDir folder(root + QLatin1Char('/') + RunPrefix + QStringLiteral("XXXXXX"));
    if (!folder.isValid())
        return;
    lock_ = LockFolder(folder.path());
    if (lock_ < 0)
        return;
    // Until here an early return lets QTemporaryDir delete the new folder; once locked, it is the
    // store's to remove.
    folder.setAutoRemove(false);
    folder_ = folder.path();
}

PictureStore::~PictureStore()
{
    // Without the lock folder_ was never set, and a QDir with an empty path means the working
    // directory.
    if (lock_ < 0)
        return;
    QDir(folder_).removeRecursively();
    ::close(lock_);
}

QString PictureStore::NewFileName(const QString& ending)
{
    // The counter advances on each call, so a picture's two files carry different numbers, such as
    // picture-7 and picture-8.screen.bmp.
    return folder_ + QStringLiteral("/picture-%1%2").arg(++counter_).arg(ending);
}

StoredPictureRef PictureStore::Keep(const QImage& picture)
{
    if (!IsReady() || picture.isNull())
        return nullptr;
    const QString file = NewFileName();
    if (!WriteBitmap24(file, picture))
        return nullptr;
    const QSize screenSize = ScreenSourceSize(picture.size());
    StoredPictureRef stored = KeepWithScreenCopy(
        file, picture.size(),
        screenSize == picture.size() ? picture
                                     : picture.scaled(screenSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    if (!stored)
        QFile::remove(file);
    return stored;
}

// On failure file stays where it is; removing it is left to the caller, as Keep does.
StoredPictureRef PictureStore::KeepWithScreenCopy(const QString& file, QSize size, const QImage& screenCopy,
                                                  PictureOrigin origin)
{
    const QString screenFile = NewFileName(QStringLiteral(".screen.bmp"));
    if (!IsReady() || !WriteBitmap24(screenFile, screenCopy))
        return nullptr;
    return std::make_shared<const StoredPicture>(file, size, screenFile, std::move(origin));
}

StoredPictureRef PictureStore::KeepCopyOf(const QString& file, QSize size, const QString& screenFile,
                                          PictureOrigin origin)
{
    if (!IsReady())
        return nullptr;
    const QString kept = NewFileName();
    const QString keptScreen = NewFileName(QStringLiteral(".screen.bmp"));
    if (!LinkOrCopy(file, kept))
        return nullptr;
    if (!LinkOrCopy(screenFile, keptScreen)) {
        QFile::remove(kept);
        return nullptr;
    }
    return std::make_shared<const StoredPicture>(kept, size, keptScreen, std::move(origin));
}

// A hard link shares its data with from, so changing either file in place changes both. Linking
// fails across file systems, hence the copy; neither way overwrites an existing to.
bool LinkOrCopy(const QString& from, const QString& to)
{
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    // QFile::copy writes beside `to` and renames, so a failed copy leaves
    // nothing behind.
    return QFile::copy(from, to);
}

bool WriteBitmap24(const QString& path, const QImage& picture)
{
    if (picture.isNull())
        return false;
    BmpWriter writer(path);
    return writer.Begin(picture.width(), picture.height()) &&
           writer.AppendBandBottomUp(picture.convertToFormat(QImage::Format_RGB32)) && writer.Commit();
}

int RemoveAbandonedRunFolders(const QString& root)
{
    int removed = 0;
    const QStringList runs = QDir(root).entryList({RunPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& run : runs) {
        const QString folder = root + QLatin1Char('/') + run;
        const int lock = LockFolder(folder);
        // Either a running copy holds the lock or its file could not be opened; the folder stays
        // and is not counted.
        if (lock < 0)
            continue;
        // Removed while the lock is held, so that no starting copy can
        // take the folder in between.
        if (QDir(folder).removeRecursively())
            ++removed;
        ::close(lock);
    }
    return removed;
}
