#pragma once

#include <QColor>
#include <QPalette>
#include <QPointer>
#include <QWidget>

class QMenu;

// What the program's painted controls share with the form library's custom
// control: a background colour (`Color`) taken from a palette role so that a
// parent's colour is inherited until one is set, an optional context menu
// (`PopupMenu`, not owned), and a click (`clicked`) for a left press and
// release inside the control. Each control paints its whole area itself.
class TCustomControl : public QWidget {
    Q_OBJECT

public:
    explicit TCustomControl(QWidget* parent = nullptr, QPalette::ColorRole colorRole = QPalette::Window);

    [[nodiscard]] QColor Color() const;
    void setColor(const QColor& color);

    [[nodiscard]] QMenu* PopupMenu() const;
    void setPopupMenu(QMenu* menu);

Q_SIGNALS:
    void clicked();

protected:
    // A property setter's usual work: stores value and repaints, when the
    // value is accepted and differs from what is there.
    template <typename T>
    void assign(T& field, const T& value, bool accepted = true)
    {
        if (!accepted || field == value)
            return;
        field = value;
        update();
    }

    // A flag setter's work: stores the value and shows it, even when it is
    // the current value (what a control's own layout may depend on goes in
    // flagChanged).
    void setFlag(bool& flag, bool value)
    {
        flag = value;
        flagChanged();
    }
    virtual void flagChanged() { update(); }

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QPointer<QMenu> popupMenu;
    bool leftPressed = false;
};
