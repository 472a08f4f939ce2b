// While something is dragged over the page, dashed outlines show where its
// pictures will land. The outlines lie over the pictures and let the mouse
// through to them.
#pragma once

#include <QRect>
#include <QWidget>
#include <vector>

class DropIndicator : public QWidget {
    Q_OBJECT

public:
    explicit DropIndicator(QWidget* page);

    // Shows the places, in the page's pixels; none hides the outlines.
    void ShowPlaces(const std::vector<QRect>& places);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QRect> places_;
};
