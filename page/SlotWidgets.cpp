#include "page/SlotWidgets.h"

#include "page/Bmp24Reader.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>

QSize ScreenSourceSize(QSize bitmapSize, int limit)
{
    const int longer = qMax(bitmapSize.width(), bitmapSize.height());
    if (longer <= limit || bitmapSize.isEmpty())
        return bitmapSize;
    const double factor = double(limit) / double(longer);
    return QSize(qMax(1, qRound(bitmapSize.width() * factor)), qMax(1, qRound(bitmapSize.height() * factor)));
}

QImage ReadBitmapFile(const QString& path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        QImage bitmap = ReadBmp24(file);
        if (!bitmap.isNull())
            return bitmap;
    }
    // Not the library's own kind of bitmap: Qt reads it, within a memory
    // limit raised to what the picture needs.
    QImageReader reader(path);
    const QSize size = reader.size();
    // Four bytes a pixel as Qt holds it, plus room for the row padding.
    const qint64 neededMegabytes =
        size.isValid() ? (qint64(size.width()) * size.height() * 4) / (1024 * 1024) + 16 : 0;
    const int previousLimit = QImageReader::allocationLimit();
    const bool raise = previousLimit > 0 && neededMegabytes > previousLimit;
    if (raise)
        QImageReader::setAllocationLimit(int(qMin<qint64>(neededMegabytes, INT_MAX)));
    QImage bitmap = reader.read();
    if (raise)
        QImageReader::setAllocationLimit(previousLimit);
    return bitmap;
}

QRect CropInPixels(QSize size, const QRectF& crop)
{
    if (size.isEmpty())
        return {};
    const auto edge = [](double fraction, int pixels) {
        return std::clamp(int(std::lround(fraction * pixels)), 0, pixels);
    };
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
    return shown.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

SlotPicture::SlotPicture(int tag, QWidget* frame)
    : QWidget(frame), tag_(tag)
{
    // Cursor shapes follow the pointer while no button is held.
    setMouseTracking(true);
    frame->installEventFilter(this);
    FillFrame();
}

void SlotPicture::FillFrame()
{
    setGeometry(parentWidget()->rect());
}

bool SlotPicture::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        FillFrame();
    return QWidget::eventFilter(watched, event);
}

void SlotPicture::SetPicture(StoredPictureRef picture)
{
    picture_ = std::move(picture);
    screenCopy_ = QPixmap();
    update();
}

void SlotPicture::SetCrop(const QRectF& crop)
{
    if (crop == crop_)
        return;
    crop_ = crop;
    screenCopy_ = QPixmap();
    update();
}

void SlotPicture::SetImageVisible(bool visible)
{
    if (imageVisible_ == visible)
        return;
    imageVisible_ = visible;
    update();
}

void SlotPicture::paintEvent(QPaintEvent*)
{
    if (!imageVisible_ || !picture_ || width() <= 0 || height() <= 0)
        return;
    // Scaling on every paint would make moving a picture sluggish: scale
    // once per frame size, in the screen's own pixels.
    const qreal ratio = devicePixelRatioF();
    const QSize devicePixels = (QSizeF(size()) * ratio).toSize();
    if (qint64(devicePixels.width()) * devicePixels.height() > LargestScreenCopyPixels) {
        // A frame stretched far past the screen would need a copy of
        // gigabytes, which cannot be made: the painter scales just the part
        // that is shown, straight from the source.
        screenCopy_ = QPixmap();
        const QImage source = picture_->LoadScreenCopy();
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(rect()), source, QRectF(CropInPixels(source.size(), crop_)));
        return;
    }
    // The reduced copy is read from the store for each new frame size (or
    // part shown) and let go again: the window keeps only what it shows.
    if (screenCopy_.size() != devicePixels) {
        QImage scaled = picture_->TakePreparedScreenCopy(devicePixels, crop_);
        if (scaled.isNull())
            scaled = ScreenCopyOf(picture_->LoadScreenCopy(), crop_, devicePixels);
        screenCopy_ = QPixmap::fromImage(scaled);
        screenCopy_.setDevicePixelRatio(ratio);
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, screenCopy_);
}

void SlotPicture::mousePressEvent(QMouseEvent* event)
{
    Q_EMIT pressed(this, event->position().toPoint());
}

void SlotPicture::mouseMoveEvent(QMouseEvent* event)
{
    Q_EMIT dragged(this, event->position().toPoint());
}

void SlotPicture::mouseReleaseEvent(QMouseEvent*) { Q_EMIT released(this); }

void SlotPicture::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The press of a double click still runs through the gesture first.
    mousePressEvent(event);
    Q_EMIT doubleClicked(this);
}

void SlotPicture::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu takes the button's release, so the gesture that the press
    // started ends here; otherwise the picture would follow the pointer
    // once the menu closes.
    Q_EMIT released(this);
    Q_EMIT menuAsked(this, event->globalPos());
}

void SlotPicture::SetCoarse(bool coarse)
{
    if (coarse == Coarse())
        return;
    if (!badge_)
        badge_ = new CoarseBadge(this);
    badge_->setVisible(coarse);
}

bool SlotPicture::Coarse() const { return badge_ && !badge_->isHidden(); }

QRect CoarseBadgeRect(QSize picture)
{
    const int side = qMin(16, qMin(picture.width(), picture.height()) / 3);
    const int inset = qMin(3, side / 4);
    return QRect(picture.width() - side - inset, picture.height() - side - inset, side, side);
}

CoarseBadge::CoarseBadge(QWidget* picture) : QWidget(picture)
{
    // Presses on the badge belong to the picture beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    picture->installEventFilter(this);
    FollowCorner();
    hide();
}

void CoarseBadge::FollowCorner() { setGeometry(CoarseBadgeRect(parentWidget()->size())); }

bool CoarseBadge::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        FollowCorner();
    return QWidget::eventFilter(watched, event);
}

void CoarseBadge::paintEvent(QPaintEvent*)
{
    // Too small a frame to show a mark in: the status line still tells.
    if (width() < 6)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(QColor(230, 110, 0));
    const QRectF disc = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawEllipse(disc);
    const qreal half = disc.height() / 2.0;
    const QPointF centre = disc.center();
    painter.setPen(QPen(Qt::white, qMax<qreal>(1.5, width() / 8.0), Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(centre.x(), centre.y() - half * 0.55), QPointF(centre.x(), centre.y() + half * 0.1));
    painter.drawPoint(QPointF(centre.x(), centre.y() + half * 0.45));
}

SlotMarker::SlotMarker(QWidget* frame) : QWidget(frame)
{
    setGeometry(-24, -24, 48, 48);
    // Presses on the marker belong to the picture beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void SlotMarker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::yellow);
    painter.drawEllipse(0, 0, 47, 47);
}
