// Modal message boxes with fixed texts, owned by the window that has the
// keyboard focus. Tests put a stand-in in their place.
#pragma once

#include "platform/Seam.h"

#include <QString>

namespace platform {

enum class MessageIcon { Warning, Error, Information };
enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageAnswer { Ok, Cancel, Yes, No };

struct MessageRequest {
    QString text;
    QString caption;
    MessageIcon icon = MessageIcon::Information;
    MessageButtons buttons = MessageButtons::Ok;
};

// Shows one box and waits for the answer.
MessageAnswer ShowMessage(const QString& text, const QString& caption, MessageIcon icon,
                          MessageButtons buttons);

// Shows the standard error box for an error that escaped a command.
void ShowUnhandledError(const char* what);

// Who answers message boxes: the real dialogs, or a script.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual MessageAnswer Ask(const MessageRequest& request) = 0;
};

template <>
MessageBoxes& Seam<MessageBoxes>::Real();


}  // namespace platform
