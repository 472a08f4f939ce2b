/*
 * Keeps each placed picture as two files, an original and a screen copy, in a run folder guarded
 * by a file lock. The constructor clears folders whose lock is free, then makes and locks its own;
 * lock_ tells the other methods whether the store is ready, and the destructor removes the folder
 * before letting the lock go. The Keep methods write or link the files first and create the
 * StoredPicture only once both exist. The free functions below do the copying and cleaning.
 */
#include "store/PictureStore.h"

#include "store/BmpWriter.h"
#include "store/ScreenCopyFile.h"

#include <QColorSpace>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

const QString LockName = QStringLiteral(".run.lock");
const QString RunPrefix = QStringLiteral("run-");

}  // namespace

QString LockFileOf(const QString& folder) { return folder + QLatin1Char('/') + LockName; }

int LockFolder(const QString& folder)
{
    // O_CLOEXEC matters here: a child program that inherited the descriptor would keep the lock
    // held after this run has ended.
    const int descriptor = ::open(QFile::encodeName(LockFileOf(folder)).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return -1;
    // The lock belongs to this one opening of the file, so a second attempt fails even within the
    // same process. LOCK_NB makes it fail at once instead of waiting.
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

namespace {

// Whether folder, or the nearest part of its path that exists, cannot be
// written in.
bool CannotWriteIn(const QString& folder)
{
    QString existing = folder;
    // For /home/u/.cache/zolleta/pictures with only /home/u/.cache present, the walk stops at the
    // latter. The second condition ends it at the root, which is its own parent.
    while (!QFileInfo::exists(existing) && existing != QFileInfo(existing).path())
        existing = QFileInfo(existing).path();
    return ::access(QFile::encodeName(existing).constData(), W_OK | X_OK) != 0 &&
           (errno == EACCES || errno == EROFS || errno == EPERM);
}

}  // namespace

PictureStore::PictureStore(const QString& root) : root_(root)
{
    // Whatever stops the run folder from being made, a root nobody may
    // write in is told as such.
    rootNotWritable_ = CannotWriteIn(root);
    if (!QDir().mkpath(root))
        return;
    QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Done before this run's own folder is made, so the sweep cannot meet it.
    RemoveAbandonedRunFolders(root);
    QTemporaryDir folder(root + QLatin1Char('/') + RunPrefix + QStringLiteral("XXXXXX"));
    if (!folder.isValid())
        return;
    lock_ = LockFolder(folder.path());
    if (lock_ < 0)
        return;
    // Until the lock is held, an early return lets QTemporaryDir delete the folder; from here on
    // the destructor does it.
    folder.setAutoRemove(false);
    folder_ = folder.path();
}

bool PictureStore::FolderNotWritable() const { return IsReady() && CannotWriteIn(folder_); }

PictureStore::~PictureStore()
{
    // folder_ is still empty in this case, and a QDir without a path means the working directory,
    // which must not be removed.
    if (lock_ < 0)
        return;
    QDir(folder_).removeRecursively();
    ::close(lock_);
}

QString PictureStore::NewFileName(const QString& ending)
{
    // The increment is atomic, so two threads never get the same number. An original and its
    // screen copy have different numbers too, such as picture-1.png and a second name starting
    // with picture-2.
    return folder_ + QStringLiteral("/picture-%1%2").arg(++counter_).arg(ending);
}

StoredPictureRef PictureStore::Keep(const QImage& picture)
{
    if (!IsReady() || picture.isNull())
        return nullptr;
    const QString file = NewFileName(QStringLiteral(".png"));
    if (!WritePictureLossless(file, picture)) {
        QFile::remove(file);
        return nullptr;
    }
    const QSize screenSize = ScreenSourceSize(picture.size());
    QImage screenCopy = screenSize == picture.size()
                            ? picture
                            : picture.scaled(screenSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The kept original holds the picture's own colours and its profile;
    // the screen shows sRGB.
    if (screenCopy.colorSpace().isValid() && screenCopy.colorSpace() != QColorSpace(QColorSpace::SRgb))
        screenCopy.convertToColorSpace(QColorSpace::SRgb);
    StoredPictureRef stored = KeepWithScreenCopy(file, picture.size(), screenCopy);
    // KeepWithScreenCopy leaves the original in place when it fails, so whoever wrote that file
    // has to remove it.
    if (!stored)
        QFile::remove(file);
    return stored;
}

StoredPictureRef PictureStore::KeepWithScreenCopy(const QString& file, QSize size, const QImage& screenCopy,
                                                  PictureOrigin origin, int turns)
{
    const QString screenFile = NewFileName(ScreenCopyEnding);
    if (!IsReady() || !WriteScreenCopy(screenFile, screenCopy))
        return nullptr;
    return std::make_shared<const StoredPicture>(file, size, screenFile, std::move(origin), turns);
}

StoredPictureRef PictureStore::KeepWithScreenCopy(StoredFileRef original, int turns, QSize size,
                                                  const QImage& screenCopy, PictureOrigin origin)
{
    const QString screenFile = NewFileName(ScreenCopyEnding);
    if (!IsReady() || !original || !WriteScreenCopy(screenFile, screenCopy))
        return nullptr;
    return std::make_shared<const StoredPicture>(std::move(original), turns, size, screenFile, std::move(origin));
}

StoredPictureRef PictureStore::KeepCopyOf(const QString& file, QSize size, const QString& screenFile,
                                          PictureOrigin origin, int turns)
{
    if (!IsReady())
        return nullptr;
    const QString suffix = QFileInfo(file).suffix();
    // The kept file takes over the last ending only: photo.jpg may become picture-7.jpg.
    const QString kept = NewFileName(suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    // A screen copy of an older run may be a bitmap: it keeps its ending.
    const QString keptScreen = NewFileName(QStringLiteral(".screen.") + QFileInfo(screenFile).suffix());
    if (!LinkOrCopy(file, kept))
        return nullptr;
    if (!LinkOrCopy(screenFile, keptScreen)) {
        QFile::remove(kept);
        return nullptr;
    }
    return std::make_shared<const StoredPicture>(kept, size, keptScreen, std::move(origin), turns);
}

bool LinkOrCopy(const QString& from, const QString& to)
{
    // Neither link nor QFile::copy replaces an existing file, so a name already taken gives false.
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
    // The first step to fail ends the chain, and the writer's destructor then drops the unfinished
    // file.
    return writer.Begin(picture.width(), picture.height()) &&
           writer.AppendBandBottomUp(picture.convertToFormat(QImage::Format_RGB32)) && writer.Commit();
}

bool WritePictureLossless(const QString& path, const QImage& picture)
{
    if (picture.isNull())
        return false;
    QImageWriter writer(path, "png");
    // Qt's PNG writer takes its zlib level from the quality: 80 is level 1.
    writer.setQuality(80);
    return writer.write(picture.convertToFormat(QImage::Format_RGB32));
}

namespace {

// Copies what is left of source into target by the kernel, which clones
// the blocks itself where it can; read and write where it cannot.
int CopyBytes(int source, int target)
{
    for (;;) {
        // With null offsets the kernel moves both descriptors' own positions, so the loop below
        // can carry on where this one stopped. Each call copies at most 1 GiB; zero means the end
        // of source.
        const ssize_t copied = ::copy_file_range(source, nullptr, target, nullptr, 1 << 30, 0);
        if (copied == 0)
            return 0;
        if (copied > 0)
            continue;
        if (errno == EINTR)
            continue;
        // These errors mean the kernel cannot copy between these two files this way; others, such
        // as a full disk, would fail below as well and are returned.
        if (errno != EXDEV && errno != ENOSYS && errno != EOPNOTSUPP && errno != EINVAL)
            return errno;
        break;
    }
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t read = ::read(source, buffer.data(), buffer.size());
        if (read == 0)
            return 0;
        if (read < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // A write may take less than it is given: if 400000 of 1048576 bytes go out, the next one
        // starts at 400000 with 648576 left.
        for (ssize_t written = 0; written < read;) {
            const ssize_t part = ::write(target, buffer.data() + written, std::size_t(read - written));
            if (part < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            written += part;
        }
    }
}

}  // namespace

int CloneOrCopy(const QString& from, const QString& to)
{
    const int source = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return errno;
    const QByteArray target = QFile::encodeName(to);
    // O_EXCL refuses an existing file, so the unlink below can only hit the file made here.
    const int copy = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (copy < 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        ::close(source);
        return error;
    }
    int error = ::ioctl(copy, FICLONE, source) == 0 ? 0 : CopyBytes(source, copy);
    // Closing can report a write error that came late; an earlier error takes precedence.
    if (::close(copy) != 0 && error == 0)
        error = errno;
    ::close(source);
    if (error != 0)
        ::unlink(target.constData());
    return error;
}

int RemoveAbandonedRunFolders(const QString& root)
{
    int removed = 0;
    const QStringList runs = QDir(root).entryList({RunPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& run : runs) {
        const QString folder = root + QLatin1Char('/') + run;
        // A folder without a lock file gets one here and so counts as abandoned.
        const int lock = LockFolder(folder);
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
