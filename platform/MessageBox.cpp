/*
 * Turns a request for a message into a modal Qt box and the button pressed back into an answer.
 * ShowMessage packs its arguments into a request and hands it to the current answerer, so a script
 * can reply without a dialog; the real one blocks in exec until the box closes. ShowUnhandledError
 * takes the same path.
 */
#include "platform/MessageBox.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {
namespace {

QMessageBox::Icon ToQtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Information: return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

class RealMessageBoxes : public MessageBoxes {
public:
    MessageAnswer Ask(const MessageRequest& request) override
    {
        QWidget* focused = QApplication::focusWidget();
        // With no focused widget the active window owns the box; if that is null too, the box has
        // no parent.
        QWidget* owner = focused ? focused->window() : QApplication::activeWindow();
        QMessageBox box(ToQtIcon(request.icon), request.caption, request.text,
                        QMessageBox::NoButton, owner);
        switch (request.buttons) {
        case MessageButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case MessageButtons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            box.setDefaultButton(QMessageBox::Ok);
            break;
        case MessageButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
            break;
        }
        // The main window stays on top; its boxes must not hide behind it.
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        switch (box.exec()) {
        case QMessageBox::Ok: return MessageAnswer::Ok;
        case QMessageBox::Yes: return MessageAnswer::Yes;
        case QMessageBox::No: return MessageAnswer::No;
        default:
            // Cancel has no case above, so pressing it lands here: an OkCancel request gives
            // Cancel. The other two kinds fall back to No and Ok, so callers get only answers they
            // offered.
            return request.buttons == MessageButtons::YesNo ? MessageAnswer::No
                 : request.buttons == MessageButtons::Ok    ? MessageAnswer::Ok
                                                            : MessageAnswer::Cancel;
        }
    }
};

}  // namespace

template <>
MessageBoxes& Seam<MessageBoxes>::Real()
{
    static RealMessageBoxes boxes;
    return boxes;
}

MessageAnswer ShowMessage(const QString& text, const QString& caption, MessageIcon icon,
                          MessageButtons buttons)
{
    // The order must match MessageRequest's fields: text and caption are both QString, so a swap
    // would still compile.
    return Seam<MessageBoxes>::Current().Ask(MessageRequest{text, caption, icon, buttons});
}

void ShowUnhandledError(const char* what)
{
    // A null what gives an empty text.
    ShowMessage(QString::fromUtf8(what), QStringLiteral("Zolleta"), MessageIcon::Error, MessageButtons::Ok);
}

}  // namespace platform
