#include "platform/StayOnTop.h"

#include <QWidget>
#include <QWindow>

namespace platform {

void SetStayOnTop(QWidget* window, bool on)
{
    if (!window || window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    const Qt::WindowFlags flags = window->windowFlags().setFlag(Qt::WindowStaysOnTopHint, on);
    // QWidget::setWindowFlags would destroy and recreate a shown window
    // (hiding it and giving it a new native id for a moment); the native
    // window can take the new hint in place instead.
    window->overrideWindowFlags(flags);
    if (QWindow* handle = window->windowHandle())
        handle->setFlags(flags);
}

NormalStyleWhileBusy::NormalStyleWhileBusy(QWidget* window) : window_(window)
{
    SetStayOnTop(window_, false);
}

NormalStyleWhileBusy::~NormalStyleWhileBusy() { SetStayOnTop(window_, true); }

}  // namespace platform
