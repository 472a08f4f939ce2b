// Modal message boxes with fixed texts, owned by the window that has the
// keyboard focus. Tests install ScriptedMessageBoxes to answer them.
#pragma once

#include <QString>
#include <deque>
#include <vector>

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

// Who answers message boxes: the real dialogs, or a script.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual MessageAnswer Ask(const MessageRequest& request) = 0;
};

// Records every box and answers from a queue; while it lives, no real box
// is shown. With the queue empty, OK/Yes-style boxes are answered with the
// negative button (Cancel or No), an OK-only box with OK.
class ScriptedMessageBoxes : public MessageBoxes {
public:
    ScriptedMessageBoxes();
    ~ScriptedMessageBoxes() override;
    ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
    ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

    void QueueAnswer(MessageAnswer answer) { answers_.push_back(answer); }
    const std::vector<MessageRequest>& Shown() const { return shown_; }
    MessageAnswer Ask(const MessageRequest& request) override;

private:
    std::deque<MessageAnswer> answers_;
    std::vector<MessageRequest> shown_;
    MessageBoxes* previous_ = nullptr;
};

}  // namespace platform
