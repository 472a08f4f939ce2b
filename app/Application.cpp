#include "app/Application.h"

#include "platform/MessageBox.h"

#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <QTimer>

#include <exception>

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Zolleta"));
    setOrganizationName(QStringLiteral("Orvane"));
    setQuitOnLastWindowClosed(true);
    Q_INIT_RESOURCE(about);
    setWindowIcon(QIcon(QStringLiteral(":/about/zolleta.svg")));
    // Lets Wayland desktops match the window to the installed desktop entry.
    setDesktopFileName(QStringLiteral("org.orvane.Zolleta"));
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        platform::ShowUnhandledError(error.what());
    } catch (...) {
        platform::ShowUnhandledError("Unknown error");
    }
    return false;
}

void CloseAfterDialogs(QWidget* window)
{
    QWidget* open = QApplication::activePopupWidget();
    if (!open)
        open = QApplication::activeModalWidget();
    if (!open) {
        window->close();
        return;
    }
    if (auto* dialog = qobject_cast<QDialog*>(open))
        dialog->reject();
    else
        open->close();
    // The dialog's own loop returns first, then its command ends; only then
    // is the next dialog (or the window) taken.
    const QPointer<QWidget> target(window);
    QTimer::singleShot(10, [target] {
        if (target)
            CloseAfterDialogs(target);
    });
}
