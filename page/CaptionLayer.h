// The captions on the page preview: each captioned picture's name in the
// part of the strip under its frame that lies on the page, written as
// every output writes it (DrawCaption), so that the page's edge cuts no
// letter.
// The layer covers the page just above the grid and beneath every picture,
// and lets every click through to the page.
#pragma once

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <vector>

class CaptionLayer : public QWidget {
    Q_OBJECT

public:
    struct Caption {
        QWidget* frame = nullptr;  // a picture's frame on the page
        QString text;
        bool operator==(const Caption&) const = default;
    };

    // Covers page, stacked just above grid, a child of page beneath the
    // pictures.
    CaptionLayer(QWidget* page, QWidget* grid);

    // The frames whose captions are shown and what they say, on a page of
    // pixelsPerInch preview pixels to the inch of paper. The layer
    // follows their moves and resizes by itself; a new list repaints only
    // when it differs.
    void SetCaptions(const std::vector<Caption>& captions, double pixelsPerInch);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Shown {
        QPointer<QWidget> frame;
        QString text;
        QRect strip;  // where it was last drawn; empty while its frame is hidden
    };
    [[nodiscard]] QRect StripOf(const QWidget* frame) const;
    void KeepAboveGrid();

    QPointer<QWidget> grid_;
    std::vector<Shown> shown_;
    double pixelsPerInch_ = 0.0;
};
