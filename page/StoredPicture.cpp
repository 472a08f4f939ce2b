#include "page/StoredPicture.h"

#include "page/SlotWidgets.h"

#include <QFile>

StoredPicture::StoredPicture(QString file, QSize size, QImage screenCopy)
    : file_(std::move(file)), size_(size), screenCopy_(std::move(screenCopy))
{
}

StoredPicture::~StoredPicture()
{
    QFile::remove(file_);
}

QImage StoredPicture::Load() const
{
    return ReadBitmapFile(file_);
}
