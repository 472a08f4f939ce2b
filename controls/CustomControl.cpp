#include "controls/CustomControl.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

TCustomControl::TCustomControl(QWidget* parent, QPalette::ColorRole colorRole)
    : QWidget(parent)
{
    setBackgroundRole(colorRole);
    // paintEvent covers every pixel, so Qt need not clear the area first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QColor TCustomControl::Color() const
{
    return palette().color(backgroundRole());
}

void TCustomControl::setColor(const QColor& color)
{
    QPalette changed = palette();
    changed.setColor(backgroundRole(), color);
    setPalette(changed);
}

QMenu* TCustomControl::PopupMenu() const
{
    return popupMenu;
}

void TCustomControl::setPopupMenu(QMenu* menu)
{
    popupMenu = menu;
}

void TCustomControl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        leftPressed = true;
}

void TCustomControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !leftPressed)
        return;
    leftPressed = false;
    if (rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void TCustomControl::contextMenuEvent(QContextMenuEvent* event)
{
    // Without a menu of its own the request goes on to the parent, whose
    // menu then applies.
    if (!popupMenu) {
        event->ignore();
        return;
    }
    popupMenu->popup(event->globalPos());
}
