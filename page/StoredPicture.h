// A placed picture at full resolution and its reduced screen copy. Both lie
// in files of the picture store, not in memory: the window keeps only the
// frame-sized copy it shows, and whatever needs every pixel (printing, the
// page bitmap, the clipboard, the quarter turn) reads the file.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <memory>

// Where a placed picture came from: the picture file it was read from, and
// how often it has been turned a quarter clockwise since. A picture without
// a file of its own (clipboard, scanner, host) has no source file; a layout
// then carries its pixels along.
struct PictureOrigin {
    QString sourceFile;    // absolute path; empty: no file of its own
    int quarterTurns = 0;  // 0..3
};

// The origin of the same picture after one more quarter turn.
[[nodiscard]] PictureOrigin TurnedOnce(const PictureOrigin& origin);

class StoredPicture {
public:
    // Takes over file, a 24-bit bitmap of size, and screenFile, its copy
    // reduced to at most ScreenSourceLimit on the longer side; both go with
    // this object.
    StoredPicture(QString file, QSize size, QString screenFile, PictureOrigin origin = {});
    ~StoredPicture();
    StoredPicture(const StoredPicture&) = delete;
    StoredPicture& operator=(const StoredPicture&) = delete;

    [[nodiscard]] const QString& File() const { return file_; }
    [[nodiscard]] const QString& ScreenFile() const { return screenFile_; }
    [[nodiscard]] QSize Size() const { return size_; }
    [[nodiscard]] const PictureOrigin& Origin() const { return origin_; }
    // The quarter turns clockwise that File() needs, after its own
    // orientation tag, to stand as the picture is placed.
    [[nodiscard]] int Turns() const { return 0; }
    // The whole picture, read from its file; null when the file is gone.
    [[nodiscard]] QImage Load() const;
    // The picture with only rows first .. first + count - 1 read from its
    // file; the other rows take no memory and read as black. Null when the
    // rows cannot be read.
    [[nodiscard]] QImage LoadRows(int first, int count) const;
    // The reduced copy, read from its file (a few megabytes at most).
    [[nodiscard]] QImage LoadScreenCopy() const;

    // Prepares, off the window's thread, the screen copy scaled to the
    // pixels the picture's frame will show, so that the first paint of many
    // pictures at once (an opened layout) needs no reading or scaling; call
    // it before the picture is handed to the window.
    void PrepareScreenCopy(QSize pixels) const;
    // The prepared copy when it has that size, handed over once; else null.
    [[nodiscard]] QImage TakePreparedScreenCopy(QSize pixels) const;

private:
    QString file_;
    QString screenFile_;
    QSize size_;
    PictureOrigin origin_;
    // Written by the job that made the picture before the window sees it,
    // then read and let go by the window alone.
    mutable QImage prepared_;
};

// Shared by the slot that shows it and by whatever still needs it after the
// slot has let it go (the clipboard, an undo step, a page being printed).
using StoredPictureRef = std::shared_ptr<const StoredPicture>;
