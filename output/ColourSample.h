// A rectangle with a black outline, filled with one colour.
#pragma once

#include <QColor>
#include <QWidget>

class TColourSample : public QWidget {
    Q_OBJECT

public:
    explicit TColourSample(QWidget* parent = nullptr);

    [[nodiscard]] QColor BrushColor() const { return brushColor_; }
    void setBrushColor(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor brushColor_ = Qt::white;
};
