#include "page/SlotWidgets.h"

#include "app/Unit1.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

SlotPicture::SlotPicture(TForm1* form, int tag, QWidget* frame)
    : QWidget(frame), form_(form), tag_(tag)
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

bool SlotPicture::LoadBitmap(const QString& path)
{
    QImage loaded(path);
    if (loaded.isNull())
        return false;
    SetBitmap(loaded);
    return true;
}

void SlotPicture::SetBitmap(const QImage& bitmap)
{
    bitmap_ = bitmap;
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
    if (!imageVisible_ || bitmap_.isNull() || width() <= 0 || height() <= 0)
        return;
    // Scaling a photo of many megapixels on every paint would make moving
    // it sluggish: scale once per frame size.
    if (screenCopy_.size() != size())
        screenCopy_ = QPixmap::fromImage(
            bitmap_.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    QPainter painter(this);
    painter.drawPixmap(0, 0, screenCopy_);
}

void SlotPicture::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    form_->Panel3MouseDown(this, at.x(), at.y());
}

void SlotPicture::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    form_->Panel3MouseMove(this, at.x(), at.y());
}

void SlotPicture::mouseReleaseEvent(QMouseEvent*) { form_->Panel3MouseUp(this); }

void SlotPicture::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The press of a double click still runs through the gesture first.
    mousePressEvent(event);
    form_->SpeedButton8Click(this);
}

void SlotPicture::contextMenuEvent(QContextMenuEvent* event)
{
    if (form_->PopupMenu1)
        form_->PopupMenu1->exec(event->globalPos());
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
