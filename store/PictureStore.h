// Where placed pictures lie while the program runs: a private folder of this
// run's in the user's cache folder, on disk, where /tmp is often memory. A
// picture from a file is kept as that file's own bytes (a clone that costs
// no space where the file system can make one), a picture without a file of
// its own as a lossless PNG, each with its screen copy. The folder goes when
// the program closes; what a killed run left is removed at a later start,
// once no running copy holds it.
#pragma once

#include "store/StoredPicture.h"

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
    // The folder under root could not be made because root cannot be
    // written (read-only, not the user's), not for want of room.
    [[nodiscard]] bool RootNotWritable() const { return rootNotWritable_; }
    // Whether this run's folder cannot be written in now (made read-only
    // since it was made).
    [[nodiscard]] bool FolderNotWritable() const;
    [[nodiscard]] const QString& Root() const { return root_; }
    [[nodiscard]] const QString& Folder() const { return folder_; }

    // A name in the store that no other file has, with the given ending.
    [[nodiscard]] QString NewFileName(const QString& ending);

    // Keeps picture (made in memory: a pasted picture, tests) in the store
    // as a lossless PNG; null when it cannot be written.
    [[nodiscard]] StoredPictureRef Keep(const QImage& picture);
    // Keeps screenCopy as the reduced copy of the picture whose original is
    // file (taken over), of size as placed after turns; null when the copy
    // cannot be written.
    [[nodiscard]] StoredPictureRef KeepWithScreenCopy(const QString& file, QSize size, const QImage& screenCopy,
                                                      PictureOrigin origin = {}, int turns = 0);
    // The same for a picture that shares original with others (a picture
    // turned once more).
    [[nodiscard]] StoredPictureRef KeepWithScreenCopy(StoredFileRef original, int turns, QSize size,
                                                      const QImage& screenCopy, PictureOrigin origin);
    // Keeps a picture whose two files lie outside the store (a recovered
    // page), linked or copied in under new names; null when that fails.
    [[nodiscard]] StoredPictureRef KeepCopyOf(const QString& file, QSize size, const QString& screenFile,
                                              PictureOrigin origin, int turns);

private:
    QString root_;
    QString folder_;
    int lock_ = -1;
    bool rootNotWritable_ = false;
    // Jobs name their files from their own threads.
    std::atomic<quint64> counter_ {0};
};

// Writes picture as a 24-bit bitmap file; false when it cannot.
[[nodiscard]] bool WriteBitmap24(const QString& path, const QImage& picture);

// Writes picture, opaque, as a PNG file (with its colour profile, when it
// has one) at a quick compression level (the pixels are kept exactly at
// any level; a stronger one saves little on a photo and costs seconds);
// false when it cannot.
[[nodiscard]] bool WritePictureLossless(const QString& path, const QImage& picture);

// Makes `to` a file of its own with the bytes of `from`: a clone sharing the
// same blocks (no time, no space) where the file system can make one, else a
// copy. Never a second name of the same file: a program that rewrites the
// user's file in place would then change the stored original too, behind
// the screen copy made from it. 0 on success, else the errno of the
// failure; then `to` does not exist (it must not exist before).
[[nodiscard]] int CloneOrCopy(const QString& from, const QString& to);

// Makes `to` a second name of the file `from` (a hard link: no time, no
// space), or a copy of it where no link can be made (another file system);
// false when neither works, and then `to` does not exist.
[[nodiscard]] bool LinkOrCopy(const QString& from, const QString& to);

// Takes the lock of folder: a file in it held with an exclusive lock by the
// run that owns the folder. The system lets go of it however the run ends,
// so a folder whose lock can be taken belongs to no running copy. The open
// descriptor that holds it, or -1 when another holds it or it cannot be made.
[[nodiscard]] int LockFolder(const QString& folder);
// The file in folder that LockFolder holds.
[[nodiscard]] QString LockFileOf(const QString& folder);

// Removes the run folders under root that no running copy holds; the number
// removed.
int RemoveAbandonedRunFolders(const QString& root);
