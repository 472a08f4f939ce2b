// The tinted bands along a borderless page's edges in the preview: where
// a picture that reaches an edge is printed past the paper. They lie over
// the pictures and let every click through; only the screen shows them.
#pragma once

#include <QRect>
#include <QWidget>
#include <vector>

class OversprayZone : public QWidget {
    Q_OBJECT

public:
    // Covers the page it is given and stays above the pictures placed on
    // it later.
    explicit OversprayZone(QWidget* page);

    void SetBands(const std::vector<QRect>& bands);
    [[nodiscard]] const std::vector<QRect>& Bands() const { return bands_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<QRect> bands_;
};
