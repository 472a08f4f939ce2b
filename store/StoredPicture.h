// A placed picture: its original in a file of the picture store, the
// quarter turns it has had, and its reduced screen copy. The files lie on
// disk, not in memory: the window keeps only the frame-sized copy it shows,
// and whatever needs every pixel (the clipboard, the host, the page
// bitmap) has the picture worker make it from the original.
#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>
#include <memory>
#include <mutex>

// The longest side of the reduced copy a large picture is shown from: more
// than a page preview ever shows on a high-density screen.
inline constexpr int ScreenSourceLimit = 1280;

// The size of the reduced copy of a bitmap of the given size: the bitmap's
// own size when it fits within limit, otherwise limit on the longer side
// and the other side in proportion (at least 1).
[[nodiscard]] QSize ScreenSourceSize(QSize bitmapSize, int limit = ScreenSourceLimit);

// Where a placed picture came from: the picture file it was read from, and
// how often it has been turned a quarter clockwise since. A picture without
// a file of its own (clipboard, scanner, host) has no source file; a layout
// then carries its original along.
struct PictureOrigin {
    QString sourceFile;    // absolute path; empty: no file of its own
    int quarterTurns = 0;  // 0..3
};

// The origin of the same picture after one more quarter turn.
[[nodiscard]] PictureOrigin TurnedOnce(const PictureOrigin& origin);

// A file of the picture store that several pictures may share (a picture
// and its turned self, kept by undo steps or the clipboard); it goes with
// the last of them.
class StoredFile {
public:
    explicit StoredFile(QString path) : path_(std::move(path)) {}
    ~StoredFile();
    StoredFile(const StoredFile&) = delete;
    StoredFile& operator=(const StoredFile&) = delete;

    [[nodiscard]] const QString& Path() const { return path_; }

private:
    QString path_;
};

using StoredFileRef = std::shared_ptr<const StoredFile>;

// The pixels of a picture of size that the part crop (fractions of the
// picture, page/PictureView.h) covers: its edges rounded to whole pixels,
// kept within the picture and at least one pixel on each side.
[[nodiscard]] QRect CropInPixels(QSize size, const QRectF& crop);

// The part crop of source scaled to pixels, smoothly: what a frame of that
// size shows of its picture.
[[nodiscard]] QImage ScreenCopyOf(const QImage& source, const QRectF& crop, QSize pixels);

class StoredPicture {
public:
    // Takes over file, the picture's original in any format the picture
    // worker reads, which stands as placed after its own orientation tag and
    // turns quarter turns clockwise, and is then of size; and screenFile,
    // its copy so turned and reduced to at most ScreenSourceLimit on the
    // longer side.
    StoredPicture(QString file, QSize size, QString screenFile, PictureOrigin origin = {}, int turns = 0);
    // Shares original with other pictures; takes over screenFile.
    StoredPicture(StoredFileRef original, int turns, QSize size, QString screenFile, PictureOrigin origin);
    ~StoredPicture();
    StoredPicture(const StoredPicture&) = delete;
    StoredPicture& operator=(const StoredPicture&) = delete;

    [[nodiscard]] const QString& File() const { return original_->Path(); }
    [[nodiscard]] const StoredFileRef& Original() const { return original_; }
    [[nodiscard]] const QString& ScreenFile() const { return screenFile_; }
    // The picture's size standing as placed.
    [[nodiscard]] QSize Size() const { return size_; }
    [[nodiscard]] const PictureOrigin& Origin() const { return origin_; }
    // The quarter turns clockwise that File() needs, after its own
    // orientation tag, to stand as the picture is placed.
    [[nodiscard]] int Turns() const { return turns_; }
    // The whole picture, made by the picture worker from the original; null
    // when that fails.
    [[nodiscard]] QImage Load() const;
    // The picture with only rows first .. first + count - 1 read; the other
    // rows take no memory and read as black. Null when the rows cannot be
    // made. The first call has the worker make the whole picture as a
    // bitmap beside the original, which the later calls read from and which
    // goes with this picture: the pages that read rows draw a picture larger
    // than it is, so it is a small one, read band by band.
    [[nodiscard]] QImage LoadRows(int first, int count) const;
    // The reduced copy, read from its file (a few megabytes at most).
    [[nodiscard]] QImage LoadScreenCopy() const;

    // Prepares, off the window's thread, the part crop of the screen copy
    // (fractions of the picture, ScreenCopyOf) scaled to the pixels the
    // picture's frame will show, so that the first paint of many pictures at
    // once (an opened layout) needs no reading or scaling; call it before
    // the picture is handed to the window or given its new frame.
    void PrepareScreenCopy(QSize pixels, const QRectF& crop = QRectF(0.0, 0.0, 1.0, 1.0)) const;
    // The prepared copy when it has that size and part, handed over once;
    // else null.
    [[nodiscard]] QImage TakePreparedScreenCopy(QSize pixels,
                                                const QRectF& crop = QRectF(0.0, 0.0, 1.0, 1.0)) const;

private:
    // Has the worker make the whole picture as a 24-bit bitmap in a new file
    // beside the original; its name, or "" when that fails.
    [[nodiscard]] QString RenderWhole() const;

    StoredFileRef original_;
    int turns_ = 0;
    QString screenFile_;
    QSize size_;
    PictureOrigin origin_;
    // Written by a job (the one that made the picture, or one that fits it
    // into a new frame while the window shows it), read and let go by the
    // window.
    mutable std::mutex preparedMutex_;
    mutable QImage prepared_;
    mutable QRectF preparedCrop_;
    // The whole picture made for LoadRows, which output jobs may call from
    // their own threads.
    mutable std::mutex wholeMutex_;
    mutable std::unique_ptr<StoredFile> whole_;
};

// Shared by the slot that shows it and by whatever still needs it after the
// slot has let it go (the clipboard, an undo step, a page being printed).
using StoredPictureRef = std::shared_ptr<const StoredPicture>;
