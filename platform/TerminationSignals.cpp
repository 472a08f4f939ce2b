#include "platform/TerminationSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr int CaughtSignals[] = {SIGTERM, SIGINT, SIGHUP};

// A signal handler may do next to nothing safely; writing one byte to a pipe
// is one of those things, and the event loop reads the other end.
int wakeUpPipe[2] = {-1, -1};

void OnSignal(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(wakeUpPipe[1], &byte, 1);
    errno = savedErrno;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    if (pipe2(wakeUpPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier_ = new QSocketNotifier(wakeUpPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::Drain);

    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int caught : CaughtSignals)
        sigaction(caught, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    if (!notifier_)
        return;
    for (const int caught : CaughtSignals)
        std::signal(caught, SIG_DFL);
    delete notifier_;
    close(wakeUpPipe[0]);
    close(wakeUpPipe[1]);
    wakeUpPipe[0] = wakeUpPipe[1] = -1;
}

void TerminationSignals::Drain()
{
    char bytes[16];
    while (read(wakeUpPipe[0], bytes, sizeof bytes) > 0) {
    }
    Q_EMIT TerminationRequested();
}

}  // namespace platform
