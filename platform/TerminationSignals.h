// A logout, `systemctl stop`, `kill` or Ctrl+C in a terminal ends the program
// by a signal. Left to its default, the signal ends the process on the spot:
// the settings of the run are lost and the scratch file stays behind. Here
// SIGTERM, SIGINT and SIGHUP are turned into a Qt signal in the event loop,
// so that the window can close as it does for the window manager's close.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace platform {

class TerminationSignals : public QObject {
    Q_OBJECT

public:
    // Catches the three signals from now on; only one object may do so.
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

Q_SIGNALS:
    void TerminationRequested();

private:
    void Drain();

    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace platform
