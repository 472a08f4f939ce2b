/*
 * Renders a stored picture from its file on request, whole or as a band of rows, and ties its
 * files on disk to the lifetime of the objects that name them. Full-resolution reads go through
 * RenderedRows, which has the renderer write a temporary bitmap and reads that back. The screen
 * copy is a separate, smaller file that is read directly. Failed reads come back as null images.
 */
#include "page/StoredPicture.h"

#include "orvimg/orvimg.h"
#include "page/SlotWidgets.h"
#include "page/SparseImage.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstring>

PictureOrigin TurnedOnce(const PictureOrigin& origin)
{
    // Wraps after a full circle: a picture at 3 turns goes to (3 + 1) % 4 = 0.
    return {origin.sourceFile, (origin.quarterTurns + 1) % 4};
}

// Held through a shared pointer, so the file goes only when its last holder does.
StoredFile::~StoredFile() { QFile::remove(path_); }

StoredPicture::StoredPicture(QString file, QSize size, QString screenFile, PictureOrigin origin, int turns)
    : StoredPicture(std::make_shared<const StoredFile>(std::move(file)), turns, size, std::move(screenFile),
                    std::move(origin))
{
}

StoredPicture::StoredPicture(StoredFileRef original, int turns, QSize size, QString screenFile, PictureOrigin origin)
    : original_(std::move(original))
    , turns_(turns % 4)
    , screenFile_(std::move(screenFile))
    , size_(size)
    , origin_(std::move(origin))
{
}

StoredPicture::~StoredPicture() { QFile::remove(screenFile_); }

QImage StoredPicture::RenderedRows(int first, int count) const
{
    // With a height of 100, first 90 and count 10 pass, while count 11 reaches 101 and yields
    // null.
    if (size_.isEmpty() || first < 0 || count < 1 || first + count > size_.height())
        return {};
    // The store's folder is on disk and the run's own; the bitmap is read
    // and removed at once.
    QTemporaryFile rendered(QFileInfo(File()).absolutePath() + QStringLiteral("/rendered-XXXXXX.bmp"));
    if (!rendered.open())
        return {};
    // Closing keeps the file and its name for the renderer to write to; the file is removed when
    // rendered leaves scope.
    rendered.close();
    const int result = _RenderPicture(QFile::encodeName(File()).constData(), turns_, size_.width(), size_.height(), 0,
                                      first, size_.width(), count, ORVIMG_SHARPEN_OFF, 0,
                                      QFile::encodeName(rendered.fileName()).constData());
    if (result != 1)
        return {};
    QImage rows = ReadBitmapFile(rendered.fileName());
    if (rows.size() != QSize(size_.width(), count))
        return {};
    return rows;
}

QImage StoredPicture::Load() const
{
    return RenderedRows(0, size_.height()).convertToFormat(QImage::Format_RGB32);
}

QImage StoredPicture::LoadRows(int first, int count) const
{
    const QImage rows = RenderedRows(first, count).convertToFormat(QImage::Format_RGB32);
    if (rows.isNull())
        return {};
    QImage picture = SparseImage(size_);
    if (picture.isNull())
        return {};
    // Row by row, so that the rows not asked for take no memory.
    const auto rowBytes = std::size_t(rows.bytesPerLine());
    // Row 0 of the band lands on line first of the picture; both must have the same width and four
    // bytes per pixel.
    for (int row = 0; row < count; ++row)
        std::memcpy(picture.scanLine(first + row), rows.constScanLine(row), rowBytes);
    return picture;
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
    // The swap empties prepared_ even when the size does not match, so an outdated copy is not
    // kept in memory.
    std::swap(prepared, prepared_);
    return prepared.size() == pixels ? prepared : QImage();
}
