#include "page/DropIndicator.h"

#include <QPainter>
#include <QPen>

DropIndicator::DropIndicator(QWidget* page) : QWidget(page)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

void DropIndicator::ShowPlaces(const std::vector<QRect>& places)
{
    if (places == places_ && isVisible() == !places.empty())
        return;
    places_ = places;
    if (places_.empty()) {
        hide();
        return;
    }
    setGeometry(parentWidget()->rect());
    raise();
    show();
    update();
}

void DropIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Blue on the white page and on most pictures alike, with a light fill
    // so that a place over a dark picture still shows.
    QPen pen(QColor(30, 110, 220), 2, Qt::DashLine);
    painter.setPen(pen);
    painter.setBrush(QColor(30, 110, 220, 40));
    for (const QRect& place : places_)
        painter.drawRect(place.adjusted(1, 1, -1, -1));
}
