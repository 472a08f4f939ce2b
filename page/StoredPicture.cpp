#include "page/StoredPicture.h"

#include "page/SlotWidgets.h"

#include <QFile>

StoredPicture::StoredPicture(QString file, QSize size, QString screenFile)
    : file_(std::move(file)), screenFile_(std::move(screenFile)), size_(size)
{
}

StoredPicture::~StoredPicture()
{
    QFile::remove(file_);
    QFile::remove(screenFile_);
}

QImage StoredPicture::Load() const { return ReadBitmapFile(file_); }

QImage StoredPicture::LoadScreenCopy() const { return ReadBitmapFile(screenFile_); }
