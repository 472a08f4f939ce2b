#include "page/StoredPicture.h"

#include "page/Bmp24Reader.h"
#include "page/SparseImage.h"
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

QImage StoredPicture::LoadRows(int first, int count) const
{
    QFile file(file_);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const std::optional<Bmp24Layout> layout = ReadBmp24Layout(file);
    if (!layout || layout->size != size_)
        return {};
    QImage rows = SparseImage(size_);
    if (rows.isNull() || !ReadBmp24Rows(file, *layout, first, count, rows))
        return {};
    return rows;
}

QImage StoredPicture::LoadScreenCopy() const { return ReadBitmapFile(screenFile_); }

void StoredPicture::PrepareScreenCopy(QSize pixels) const
{
    if (pixels.isEmpty())
        return;
    prepared_ = LoadScreenCopy().scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage StoredPicture::TakePreparedScreenCopy(QSize pixels) const
{
    QImage prepared;
    std::swap(prepared, prepared_);
    return prepared.size() == pixels ? prepared : QImage();
}
