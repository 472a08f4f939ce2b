// A placed picture at full resolution. It lies in a file of the picture
// store, not in memory: the window keeps only its reduced screen copy, and
// whatever needs every pixel (printing, the page bitmap, the clipboard, the
// quarter turn) reads the file.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <memory>

class StoredPicture {
public:
    // Takes over file, a 24-bit bitmap of size, which goes with this object.
    StoredPicture(QString file, QSize size, QImage screenCopy);
    ~StoredPicture();
    StoredPicture(const StoredPicture&) = delete;
    StoredPicture& operator=(const StoredPicture&) = delete;

    [[nodiscard]] const QString& File() const { return file_; }
    [[nodiscard]] QSize Size() const { return size_; }
    // The picture reduced to at most ScreenSourceLimit on its longer side.
    [[nodiscard]] const QImage& ScreenCopy() const { return screenCopy_; }
    // The whole picture, read from its file; null when the file is gone.
    [[nodiscard]] QImage Load() const;

private:
    QString file_;
    QSize size_;
    QImage screenCopy_;
};

// Shared by the slot that shows it and by whatever still needs it after the
// slot has let it go (the clipboard, an undo step, a page being printed).
using StoredPictureRef = std::shared_ptr<const StoredPicture>;
