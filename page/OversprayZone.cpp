#include "page/OversprayZone.h"

#include <QChildEvent>
#include <QPainter>

OversprayZone::OversprayZone(QWidget* page) : QWidget(page)
{
    setObjectName(QStringLiteral("OversprayZone"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
    setGeometry(page->rect());
    page->installEventFilter(this);
}

void OversprayZone::SetBands(const std::vector<QRect>& bands)
{
    if (bands == bands_)
        return;
    bands_ = bands;
    setVisible(!bands_.empty());
    update();
}

void OversprayZone::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Light enough to see the picture beneath through it.
    const QColor tint(255, 80, 0, 70);
    for (const QRect& band : bands_)
        painter.fillRect(band, tint);
}

bool OversprayZone::eventFilter(QObject* watched, QEvent* event)
{
    // A picture placed on the page later is stacked above everything
    // before it, and the page may be resized: the zone follows both.
    if (watched == parent()) {
        if (event->type() == QEvent::ChildAdded && static_cast<QChildEvent*>(event)->child() != this)
            raise();
        else if (event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
    }
    return false;
}
