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
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QPointer<QMenu> popupMenu;
    bool leftPressed = false;
};
