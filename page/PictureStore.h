// Where placed pictures lie at full resolution while the program runs: a
// private folder of this run's in the user's cache folder. The cache folder
// is on disk, where /tmp is often memory; a photo of 24 megapixels takes
// 72 MB there. The folder goes when the program closes; what a killed run
// left is removed at a later start, once no running copy holds it.
#pragma once

#include "page/StoredPicture.h"

#include <QString>
#include <atomic>

class QImage;

class PictureStore {
public:
    // Makes this run's folder under root (created private to the user) and
    // removes the folders of runs that have ended without removing theirs.
    explicit PictureStore(const QString& root = DefaultRoot());
    ~PictureStore();
    PictureStore(const PictureStore&) = delete;
    PictureStore& operator=(const PictureStore&) = delete;

    // $XDG_CACHE_HOME/zolleta/pictures, else ~/.cache/zolleta/pictures.
    [[nodiscard]] static QString DefaultRoot();

    [[nodiscard]] bool IsReady() const { return lock_ >= 0; }
    [[nodiscard]] const QString& Folder() const { return folder_; }

    // A name in the store that no other file has, with the given ending.
    [[nodiscard]] QString NewFileName(const QString& ending = QStringLiteral(".bmp"));

    // Keeps picture (made in memory: tests, a pasted picture) in the store;
    // null when it cannot be written.
    [[nodiscard]] StoredPictureRef Keep(const QImage& picture);
    // Keeps screenCopy as the reduced copy of the picture in file, of size;
    // null when it cannot be written.
    [[nodiscard]] StoredPictureRef KeepWithScreenCopy(const QString& file, QSize size, const QImage& screenCopy,
                                                      PictureOrigin origin = {});
    // Keeps a picture whose two files lie outside the store (a recovered
    // page), linked or copied in under new names; null when that fails.
    [[nodiscard]] StoredPictureRef KeepCopyOf(const QString& file, QSize size, const QString& screenFile,
                                              PictureOrigin origin);

private:
    QString folder_;
    int lock_ = -1;
    // Jobs name their files from their own threads.
    std::atomic<quint64> counter_ {0};
};

// Writes picture as a 24-bit bitmap file; false when it cannot.
[[nodiscard]] bool WriteBitmap24(const QString& path, const QImage& picture);

// Makes `to` a second name of the file `from` (a hard link: no time, no
// space), or a copy of it where no link can be made (another file system);
// false when neither works, and then `to` does not exist.
[[nodiscard]] bool LinkOrCopy(const QString& from, const QString& to);

// Takes the lock of folder: a file in it held with an exclusive lock by the
// run that owns the folder. The system lets go of it however the run ends,
// so a folder whose lock can be taken belongs to no running copy. The open
// descriptor that holds it, or -1 when another holds it or it cannot be made.
[[nodiscard]] int LockFolder(const QString& folder);

// Removes the run folders under root that no running copy holds; the number
// removed.
int RemoveAbandonedRunFolders(const QString& root);
