/*
 * Paints a widget in one colour, and schedules a repaint only for a valid colour that differs from
 * the present one.
 */
#include "output/ColourSample.h"

#include <QPainter>

TColourSample::TColourSample(QWidget* parent) : QWidget(parent) {}

void TColourSample::setBrushColor(const QColor& colour)
{
    if (!colour.isValid() || colour == brushColor_)
        return;
    brushColor_ = colour;
    update();
}

void TColourSample::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setBrush(brushColor_);
    // A one-pixel outline reaches one pixel beyond the rectangle's size, so the right and bottom
    // lines would otherwise fall outside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
