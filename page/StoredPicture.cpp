#include "page/StoredPicture.h"

#include "page/SlotWidgets.h"

#include <QFile>

PictureOrigin TurnedOnce(const PictureOrigin& origin)
{
    return {origin.sourceFile, (origin.quarterTurns + 1) % 4};
}

StoredPicture::StoredPicture(QString file, QSize size, QString screenFile, PictureOrigin origin)
    : file_(std::move(file)), screenFile_(std::move(screenFile)), size_(size), origin_(std::move(origin))
{
}

StoredPicture::~StoredPicture()
{
    QFile::remove(file_);
    QFile::remove(screenFile_);
}

QImage StoredPicture::Load() const { return ReadBitmapFile(file_); }

QImage StoredPicture::LoadScreenCopy() const { return ReadBitmapFile(screenFile_); }
