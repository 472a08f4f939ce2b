#include "platform/StayOnTop.h"

#include <QWidget>

namespace platform {

void SetStayOnTop(QWidget* window, bool on)
{
    if (!window || window->testAttribute(Qt::WA_WState_Created) == false) {
        if (window)
            window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
        return;
    }
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    // Changing a window flag hides a shown window; show it again where it was.
    const bool wasVisible = window->isVisible();
    const QPoint position = window->pos();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (wasVisible) {
        window->move(position);
        window->show();
    }
}

NormalStyleWhileBusy::NormalStyleWhileBusy(QWidget* window) : window_(window)
{
    SetStayOnTop(window_, false);
}

NormalStyleWhileBusy::~NormalStyleWhileBusy() { SetStayOnTop(window_, true); }

}  // namespace platform
