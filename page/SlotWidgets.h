// The widgets of one placed picture: the picture itself, stretched over its
// frame, and the yellow marker that shows it is the current one.
#pragma once

#include "store/StoredPicture.h"

#include <QImage>
#include <QPixmap>
#include <QRectF>
#include <QWidget>

// The most pixels a frame's ready-scaled screen copy may have (a few
// screens' worth); a larger frame is drawn scaled part by part.
inline constexpr qint64 LargestScreenCopyPixels = 16'000'000;

class SlotPicture : public QWidget {
    Q_OBJECT

public:
    SlotPicture(int tag, QWidget* frame);

    int Tag() const { return tag_; }

    // The picture shown; the screen shows its reduced copy scaled to the
    // frame.
    void SetPicture(StoredPictureRef picture);
    const StoredPictureRef& Picture() const { return picture_; }
    // The full-resolution picture, read from the picture store.
    QImage Bitmap() const { return picture_ ? picture_->Load() : QImage(); }

    // What the frame's screen copy is made from: the picture itself when it
    // is small, otherwise its reduced copy, so that a new frame size costs a
    // scale of about a screen's worth of pixels, never of the whole photo.
    QImage ScreenSource() const { return picture_ ? picture_->LoadScreenCopy() : QImage(); }

    // The picture always covers its whole frame.
    void FillFrame();

    // The part of the picture the frame shows, in fractions of the picture
    // (the whole picture at first); the picture repaints when it changes.
    void SetCrop(const QRectF& crop);
    const QRectF& Crop() const { return crop_; }

    // While a resize runs only the frame is drawn, not the picture.
    void SetImageVisible(bool visible);
    bool ImageVisible() const { return imageVisible_; }

    // A picture that prints too coarse (page/PageGeometry.h PrintsCoarse)
    // carries a badge in its frame's bottom right corner.
    void SetCoarse(bool coarse);
    bool Coarse() const;

Q_SIGNALS:
    // The mouse on the picture, in the picture's own pixels; what it does
    // to the page is the window's business.
    void pressed(SlotPicture* picture, QPoint at);
    void dragged(SlotPicture* picture, QPoint at);
    void released(SlotPicture* picture);
    void doubleClicked(SlotPicture* picture);
    void menuAsked(SlotPicture* picture, QPoint globalAt);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    int tag_;
    StoredPictureRef picture_;
    QRectF crop_{0.0, 0.0, 1.0, 1.0};
    QPixmap screenCopy_;
    bool imageVisible_ = true;
    class CoarseBadge* badge_ = nullptr;
};

// Where the coarse picture's badge goes on a picture of that size: a small
// square inset from the bottom right corner, shrunk to fit a small frame.
[[nodiscard]] QRect CoarseBadgeRect(QSize picture);

// The badge itself: an orange disc with a white exclamation mark, kept in
// its corner as the picture is resized.
class CoarseBadge : public QWidget {
    Q_OBJECT

public:
    explicit CoarseBadge(QWidget* picture);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void FollowCorner();
};

// A yellow circle of 48 pixels centred on the frame's top-left corner, so
// that a quarter disc shows inside the frame.
class SlotMarker : public QWidget {
    Q_OBJECT

public:
    explicit SlotMarker(QWidget* frame);

protected:
    void paintEvent(QPaintEvent* event) override;
};
