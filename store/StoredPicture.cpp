/*
 * Turns a picture's files into pixels on demand. Load and LoadRows both go through RenderWhole,
 * which has the worker write a turned bitmap beside the original; Load deletes that bitmap after
 * one read, while LoadRows keeps it in whole_ for later bands. Screen copies take a cheaper path,
 * from screenFile_ through ScreenCopyOf, and PrepareScreenCopy leaves one result for
 * TakePreparedScreenCopy to collect. Each of the two slots has its own mutex, because the methods
 * are const and called from several threads.
 */
#include "store/StoredPicture.h"

#include "orvimg/orvimg.h"
#include "store/Bmp24Reader.h"
#include "store/ScreenCopyFile.h"
#include "store/SparseImage.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>

PictureOrigin TurnedOnce(const PictureOrigin& origin)
{
    return {origin.sourceFile, (origin.quarterTurns + 1) % 4};
}

StoredFile::~StoredFile() { QFile::remove(path_); }

StoredPicture::StoredPicture(QString file, QSize size, QString screenFile, PictureOrigin origin, int turns)
    : StoredPicture(std::make_shared<const StoredFile>(std::move(file)), turns, size, std::move(screenFile),
                    std::move(origin))
{
}

// Five turns are kept as 1. The size is taken as it stands after turning, so it is not swapped
// here.
StoredPicture::StoredPicture(StoredFileRef original, int turns, QSize size, QString screenFile, PictureOrigin origin)
    : original_(std::move(original))
    , turns_(turns % 4)
    , screenFile_(std::move(screenFile))
    , size_(size)
    , origin_(std::move(origin))
{
}

// Removes the screen copy only; the original and the rendered bitmap go with their StoredFile
// owners.
StoredPicture::~StoredPicture() { QFile::remove(screenFile_); }

QString StoredPicture::RenderWhole() const
{
    if (size_.isEmpty())
        return {};
    // The store's folder is on disk and the run's own.
    QTemporaryFile rendered(QFileInfo(File()).absolutePath() + QStringLiteral("/whole-XXXXXX.bmp"));
    if (!rendered.open())
        return {};
    // Closing keeps the file and its name, so the worker can write to it by that name.
    rendered.close();
    const int result = _RenderPicture(QFile::encodeName(File()).constData(), turns_, size_.width(), size_.height(), 0,
                                      0, size_.width(), size_.height(), ORVIMG_SHARPEN_OFF, 0,
                                      QFile::encodeName(rendered.fileName()).constData());
    if (result != 1)
        return {};
    // Until here every failure lets the temporary file delete itself; from here the caller must
    // remove it.
    rendered.setAutoRemove(false);
    return rendered.fileName();
}

QImage StoredPicture::Load() const
{
    const QString whole = RenderWhole();
    if (whole.isEmpty())
        return {};
    QImage picture = ReadBitmapFile(whole);
    // Removed before the size check, so a bad bitmap leaves no file behind either.
    QFile::remove(whole);
    return picture.size() == size_ ? picture.convertToFormat(QImage::Format_RGB32) : QImage();
}

QImage StoredPicture::LoadRows(int first, int count) const
{
    // Held for the whole call, so jobs arriving together render once and the others wait. A failed
    // render leaves whole_ empty, and the next call tries again.
    const std::lock_guard lock(wholeMutex_);
    if (!whole_) {
        QString rendered = RenderWhole();
        if (rendered.isEmpty())
            return {};
        whole_ = std::make_unique<StoredFile>(std::move(rendered));
    }
    QFile file(whole_->Path());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const std::optional<Bmp24Layout> layout = ReadBmp24Layout(file);
    if (!layout || layout->size != size_)
        return {};
    // Full size, so rows keep their coordinates: 10000 x 10000 pixels reserve 400 MB of addresses,
    // but a band of 100 rows fills only 4 MB.
    QImage rows = SparseImage(size_);
    if (rows.isNull() || !ReadBmp24Rows(file, *layout, first, count, rows))
        return {};
    return rows;
}

QImage StoredPicture::LoadScreenCopy() const { return ReadScreenCopy(screenFile_); }

void StoredPicture::PrepareScreenCopy(QSize pixels, const QRectF& crop) const
{
    if (pixels.isEmpty())
        return;
    // Reading and scaling stay outside the lock, so the window never waits for them. A failure
    // stores a null image in place of the earlier copy.
    QImage prepared = ScreenCopyOf(LoadScreenCopy(), crop, pixels);
    const std::lock_guard lock(preparedMutex_);
    prepared_ = std::move(prepared);
    preparedCrop_ = crop;
}

QImage StoredPicture::TakePreparedScreenCopy(QSize pixels, const QRectF& crop) const
{
    QImage prepared;
    const std::lock_guard lock(preparedMutex_);
    // Empties the slot even when size or crop does not match, so a stale copy is dropped.
    std::swap(prepared, prepared_);
    return prepared.size() == pixels && preparedCrop_ == crop ? prepared : QImage();
}

QRect CropInPixels(QSize size, const QRectF& crop)
{
    if (size.isEmpty())
        return {};
    // Edges are rounded, not widths, so neighbouring crops meet: halves of 101 pixels become 0 to
    // 51 and 51 to 101.
    const auto edge = [](double fraction, int pixels) {
        return std::clamp(int(std::lround(fraction * pixels)), 0, pixels);
    };
    // Left stops one short of the width to leave room for a pixel: at width 100, a crop from 1.0
    // to 1.0 gives left 99, right 100.
    const int left = std::min(edge(crop.left(), size.width()), size.width() - 1);
    const int top = std::min(edge(crop.top(), size.height()), size.height() - 1);
    const int right = std::max(edge(crop.right(), size.width()), left + 1);
    const int bottom = std::max(edge(crop.bottom(), size.height()), top + 1);
    return QRect(left, top, right - left, bottom - top);
}

QImage ScreenCopyOf(const QImage& source, const QRectF& crop, QSize pixels)
{
    if (source.isNull() || pixels.isEmpty())
        return {};
    // The whole picture is scaled as it is; a part is cut first, so that
    // the scale costs no more than the part's pixels.
    const QRect part = CropInPixels(source.size(), crop);
    const QImage shown = part == source.rect() ? source : source.copy(part);
    // The result has exactly the size asked for, which TakePreparedScreenCopy compares.
    return shown.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QSize ScreenSourceSize(QSize bitmapSize, int limit)
{
    const int longer = qMax(bitmapSize.width(), bitmapSize.height());
    // An empty size must return here, or the minimum of 1 below would turn 5000 x 0 into 1280 x 1.
    if (longer <= limit || bitmapSize.isEmpty())
        return bitmapSize;
    // With limit 1280, 6000 x 4000 becomes 1280 x 853.
    const double factor = double(limit) / double(longer);
    return QSize(qMax(1, qRound(bitmapSize.width() * factor)), qMax(1, qRound(bitmapSize.height() * factor)));
}
