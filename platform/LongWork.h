// Long work (converting a large picture, turning it, printing, rendering the
// page bitmap) runs on a thread of its own while the window's event loop
// goes on: the window repaints, the host exchange's timers tick and a second
// start's hand-over is answered. The caller still waits for the result, so
// commands keep their order.
#pragma once

#include <QString>
#include <atomic>
#include <functional>

class QWidget;

namespace platform {

// How far the work has come, for the progress bar (total 0 shows a busy
// bar), and whether the user has pressed Cancel.
struct LongWorkProgress {
    std::atomic<int> done {0};
    int total = 0;
    std::atomic<bool> cancelled {false};
};

struct LongWorkOptions {
    QString text;                 // what the progress dialog says
    bool cancellable = true;      // whether it offers Cancel
    // The work watches progress->cancelled and ends soon after Cancel: it is
    // waited for. Otherwise it runs on to its end unobserved, and then
    // afterCancel runs on this thread (to remove what the work made).
    bool endsOnCancel = false;
    std::function<void()> afterCancel;
    int quietMs = 500;            // how long before the dialog shows
    LongWorkProgress* progress = nullptr;
};

// Runs work on a thread of its own and waits for it. Until the dialog shows
// the user's input waits and the pointer shows the wait cursor; then a
// progress dialog shows, modal to the application. True once work has
// finished, false after Cancel. work must copy what it needs: it may
// outlive the caller.
[[nodiscard]] bool RunLongWork(QWidget* window, const LongWorkOptions& options, std::function<void()> work);

// The same with a text, Cancel, and the clean-up after Cancel.
[[nodiscard]] bool RunLongWork(QWidget* window, const QString& text, std::function<void()> work,
                               std::function<void()> afterCancel = {});

// True while some long work is being waited for: work that would start
// more of it (a hand-over, a host poll) waits its turn.
[[nodiscard]] bool LongWorkRunning();

}  // namespace platform
