// The captions on the page preview: each captioned picture's name in the
// strip under its frame, written as every output writes it (DrawCaption).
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

    // The frames whose captions are shown and what they say. The layer
    // follows their moves and resizes by itself; a new list repaints only
    // when it differs.
    void SetCaptions(const std::vector<Caption>& captions);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Shown {
        QPointer<QWidget> frame;
        QString text;
        QRect strip;  // where it was last drawn; empty while its frame is hidden
    };
    [[nodiscard]] static QRect StripOf(const QWidget* frame);
    void KeepAboveGrid();

    QPointer<QWidget> grid_;
    std::vector<Shown> shown_;
};
