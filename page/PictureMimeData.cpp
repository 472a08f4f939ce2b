/*
 * Serves a stored picture to Qt's clipboard code under a single format and loads its pixels inside
 * retrieveData, while StoredPictureOf recovers the stored reference from mime data without
 * loading.
 */
#include "page/PictureMimeData.h"

namespace {

const QString QtImageFormat = QStringLiteral("application/x-qt-image");

}  // namespace

PictureMimeData::PictureMimeData(StoredPictureRef picture) : picture_(std::move(picture)) {}

QStringList PictureMimeData::formats() const { return {QtImageFormat}; }

bool PictureMimeData::hasFormat(const QString& mimeType) const { return mimeType == QtImageFormat; }

QVariant PictureMimeData::retrieveData(const QString& mimeType, QMetaType type) const
{
    if (mimeType != QtImageFormat || !picture_)
        return QMimeData::retrieveData(mimeType, type);
    return QVariant(picture_->Load());
}

StoredPictureRef StoredPictureOf(const QMimeData* data)
{
    // The cast yields null for null data as well as for data of another class, so both return a
    // null reference.
    const auto* own = qobject_cast<const PictureMimeData*>(data);
    return own ? own->Picture() : nullptr;
}
