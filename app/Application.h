// The application object: an error that escapes a command is shown in a
// message box, and the program goes on.
#pragma once

#include <QApplication>

class Application : public QApplication {
    Q_OBJECT

public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Closes the window as the window manager's close does, once every open
// dialog, question and menu has been dismissed (each answered as Cancel or
// No), so that no command is left running on a closed window.
void CloseAfterDialogs(QWidget* window);
