#pragma once

#include "controls/ControlColor.h"
#include "controls/CustomControl.h"

#include <QPixmap>
#include <QPointer>
#include <array>

class QMenu;

// A push button that shows a picture inside a thin raised or sunken frame.
// It can latch, show its frame only while the pointer is over it (Border
// false), open a menu under itself, and act as a rocker that looks pressed
// on the half that was pressed. Its click is TCustomControl::clicked.
class TMButton : public TCustomControl {
    Q_OBJECT

public:
    explicit TMButton(QWidget* parent = nullptr);

    // Shown under the button when it goes down; not owned.
    [[nodiscard]] QMenu* DropDownMenu() const;
    void setDropDownMenu(QMenu* menu);

    [[nodiscard]] const QPixmap& Bitmap() const { return bitmap; }
    void setBitmap(const QPixmap& picture);

    // Every flag assignment repaints, even of the current value.
    [[nodiscard]] bool Latch() const { return latch; }
    void setLatch(bool value) { setFlag(latch, value); }
    [[nodiscard]] bool Highlight() const { return highlight; }
    void setHighlight(bool value) { setFlag(highlight, value); }
    [[nodiscard]] bool Down() const { return down; }
    void setDown(bool value) { setFlag(down, value); }
    [[nodiscard]] bool Border() const { return border; }
    void setBorder(bool value) { setFlag(border, value); }
    [[nodiscard]] bool Stretch() const { return stretch; }
    void setStretch(bool value) { setFlag(stretch, value); }
    [[nodiscard]] bool RockerLR() const { return rockerLR; }
    void setRockerLR(bool value) { setFlag(rockerLR, value); }
    // Kept for forms that set it; the button does not use it.
    [[nodiscard]] bool RockerUD() const { return rockerUD; }
    void setRockerUD(bool value) { setFlag(rockerUD, value); }

    // Whether the last press was on the left half.
    [[nodiscard]] bool ClickLeft() const { return clickLeft; }

    // Frame colours; stored without a repaint.
    [[nodiscard]] ControlColor ColorDark() const { return colorDark; }
    void setColorDark(const ControlColor& value) { colorDark = value; }
    [[nodiscard]] ControlColor ColorLight() const { return colorLight; }
    void setColorLight(const ControlColor& value) { colorLight = value; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void stopTracking();

    QPointer<QMenu> dropDownMenu;
    QPixmap bitmap;
    bool latch = false;
    bool highlight = true;
    bool down = false;
    bool border = true;
    bool stretch = true;
    bool rockerLR = false;
    bool rockerUD = false;
    bool clickLeft = false;
    ControlColor colorDark = SystemColor::ThreeDDarkShadow;
    ControlColor colorLight = SystemColor::ThreeDLight;

    // The pointer is over the button and has been greeted with the frame.
    bool tracking = false;
    // Set only for the one repaint made when tracking begins.
    bool hot = false;
    QPoint lastPress;
};

// The frame is eight half edges, drawn in order as one path from the bottom
// left corner up, across the top, down the right and back along the bottom,
// each without its end point.
struct HalfEdge {
    QPoint from;
    QPoint to;
};
[[nodiscard]] std::array<HalfEdge, 8> mbuttonHalfEdges(QSize button);

enum class EdgeShade { Light, Dark, Background };

// The shade of each half edge: raised when up, sunken when down, and for a
// rocker that is down sunken only on the pressed half. A hidden frame takes
// the background colour throughout.
[[nodiscard]] std::array<EdgeShade, 8> mbuttonEdgeShades(bool down, bool rockerLR, bool leftHalfPressed,
                                                         bool frameShown);

// Whether a press at x falls on the left half of a button `width` wide.
[[nodiscard]] bool MButtonLeftHalf(int x, int width);

// Where the picture goes: stretched into the square from (2, 2) whose size
// follows the height alone, or at its own size, centred.
[[nodiscard]] QRect MButtonPictureRect(QSize button, bool stretch, QSize picture);
