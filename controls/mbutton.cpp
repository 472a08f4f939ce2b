/*
 * Paints a picture button and turns mouse events into its pressed, latched and hover states. The
 * event handlers change flags and have the button repainted; paintEvent then works out the frame
 * and picture afresh from those flags, the size and the last press, through free functions that
 * need no widget. A press can also run the menu, and its handler waits until the menu closes.
 */
#include "controls/mbutton.h"

#include "controls/PixelSegment.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

std::array<HalfEdge, 8> mbuttonHalfEdges(QSize button)
{
    const int right = button.width() - 1;
    const int bottom = button.height() - 1;
    const int middleX = button.width() / 2;
    const int middleY = button.height() / 2;
    return {{{{0, bottom}, {0, middleY}},
             {{0, middleY}, {0, 0}},
             {{0, 0}, {middleX, 0}},
             {{middleX, 0}, {right, 0}},
             {{right, 0}, {right, middleY}},
             {{right, middleY}, {right, bottom}},
             {{right, bottom}, {middleX, bottom}},
             {{middleX, bottom}, {0, bottom}}}};
}

std::array<EdgeShade, 8> mbuttonEdgeShades(bool down, bool rockerLR, bool leftHalfPressed, bool frameShown)
{
    using enum EdgeShade;
    if (!frameShown)
        return {Background, Background, Background, Background, Background, Background, Background, Background};
    if (!down)
        return {Light, Light, Light, Light, Dark, Dark, Dark, Dark};
    if (!rockerLR)
        return {Dark, Dark, Dark, Dark, Light, Light, Light, Light};
    // Entries 0, 1, 2 and 7 outline the left half, 3 to 6 the right. With the left pressed, 0 to 2
    // turn dark and 7 light, while 3 stays light and 4 to 6 dark, as on a raised button.
    if (leftHalfPressed)
        return {Dark, Dark, Dark, Light, Dark, Dark, Dark, Light};
    return {Light, Light, Light, Dark, Light, Light, Light, Dark};
}

bool MButtonLeftHalf(int x, int width)
{
    return x < width / 2;
}

QRect MButtonPictureRect(QSize button, bool stretch, QSize picture)
{
    if (stretch) {
        // A height of 30 gives a side of 24; a height of 6 or less gives an empty rectangle, which
        // paintEvent skips.
        const int side = button.height() - 6;
        return side > 0 ? QRect(2, 2, side, side) : QRect();
    }
    const int left = (button.width() - picture.width()) / 2;
    const int top = (button.height() - picture.height()) / 2;
    return QRect(QPoint(left, top), picture);
}

TMButton::TMButton(QWidget* parent)
    : TCustomControl(parent, SystemColor::BtnFace)
{
    setMouseTracking(true);
}

QMenu* TMButton::DropDownMenu() const
{
    return dropDownMenu;
}

void TMButton::setDropDownMenu(QMenu* menu)
{
    dropDownMenu = menu;
}

void TMButton::setBitmap(const QPixmap& picture)
{
    bitmap = picture;
    update();
}

void TMButton::stopTracking()
{
    tracking = false;
    update();
}

void TMButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor background = Color();
    painter.fillRect(rect(), background);

    const bool frameShown = border || hot || down;
    // Before any press lastPress is (0, 0), so a rocker put down through setDown shows its left
    // half pressed.
    const auto shades = mbuttonEdgeShades(down, rockerLR, MButtonLeftHalf(lastPress.x(), width()), frameShown);
    const auto edges = mbuttonHalfEdges(size());
    const QColor light = colorLight.resolved(palette());
    const QColor dark = colorDark.resolved(palette());
    for (std::size_t edge = 0; edge < edges.size(); ++edge) {
        const QColor colour = shades[edge] == EdgeShade::Light ? light
                              : shades[edge] == EdgeShade::Dark ? dark
                                                                : background;
        painter.fillRect(SegmentPixels(edges[edge].from, edges[edge].to), colour);
    }

    if (bitmap.isNull())
        return;
    const QRect target = MButtonPictureRect(size(), stretch, bitmap.deviceIndependentSize().toSize());
    if (stretch) {
        if (!target.isEmpty())
            painter.drawPixmap(target, bitmap);
    } else {
        painter.drawPixmap(target.topLeft(), bitmap);
    }
}

void TMButton::mouseMoveEvent(QMouseEvent* event)
{
    if (!highlight)
        return;
    if (!tracking) {
        tracking = true;
        hot = true;
        // repaint() paints before it returns, while hot is still set; update() would paint later,
        // after hot is cleared.
        repaint();
        hot = false;
    }
    const QPoint at = event->position().toPoint();
    // While a mouse button is held, Qt sends moves from outside the button too, so the position is
    // tested here as well as in leaveEvent.
    if (at.x() < 0 || at.y() < 0 || at.x() > width() || at.y() > height())
        stopTracking();
}

void TMButton::leaveEvent(QEvent*)
{
    // Qt reports the pointer leaving; the frame greeted on entry goes.
    if (tracking)
        stopTracking();
}

void TMButton::mousePressEvent(QMouseEvent* event)
{
    TCustomControl::mousePressEvent(event);
    // Recorded before the right-button check, so a right press changes ClickLeft too, but not
    // down.
    lastPress = event->position().toPoint();
    clickLeft = MButtonLeftHalf(lastPress.x(), width());
    if (event->button() == Qt::RightButton)
        return;
    down = latch ? !down : true;
    update();
    if (dropDownMenu && down) {
        // A command chosen from the menu may close the window that holds
        // the button, and the button with it, before exec returns.
        const QPointer<TMButton> alive(this);
        dropDownMenu->exec(mapToGlobal(QPoint(0, height())));
        if (!alive)
            return;
        // The menu has closed: the button comes up here, even a latching one, without waiting for
        // a release.
        down = false;
        stopTracking();
    }
}

void TMButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton) {
        // A latching button keeps the state that its press chose.
        if (!latch)
            down = false;
        stopTracking();
    }
    TCustomControl::mouseReleaseEvent(event);
}
