#include "page/SlotWidgets.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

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
