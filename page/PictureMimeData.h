// A placed picture on the clipboard. Its pixels are read from the picture
// store only when some program asks for them, so that copying a large photo
// costs nothing until it is pasted; pasted back into this program it is
// placed as it is, without passing through a file again.
#pragma once

#include "store/StoredPicture.h"

#include <QMimeData>

class PictureMimeData : public QMimeData {
    Q_OBJECT

public:
    explicit PictureMimeData(StoredPictureRef picture);

    [[nodiscard]] const StoredPictureRef& Picture() const { return picture_; }

    // Qt's own picture format, from which the clipboard offers every image
    // type that Qt can write.
    [[nodiscard]] QStringList formats() const override;
    [[nodiscard]] bool hasFormat(const QString& mimeType) const override;

protected:
    [[nodiscard]] QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    StoredPictureRef picture_;
};

// The stored picture that data carries when this program put it there.
[[nodiscard]] StoredPictureRef StoredPictureOf(const QMimeData* data);
