/*
 * Runs work on its own thread while the caller waits in a nested event loop. RunLongWork first
 * waits quietly for up to quietMs, then in a progress dialog. Finished work, or work that ends on
 * Cancel, is joined and its thread deleted at once; other cancelled work is left running and
 * handed to CleanUpAfter.
 */
#include "platform/LongWork.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <memory>

namespace platform {

namespace {

constexpr int ProgressTickMs = 100;

// A count and not a flag, because the nested event loops can lead to another RunLongWork before
// the first returns.
int waiting = 0;

struct Waiting {
    Waiting() { ++waiting; }
    ~Waiting() { --waiting; }
};

// Waits in a progress dialog until finished or Cancel; true after Cancel.
bool WaitInProgressDialog(QWidget* window, const LongWorkOptions& options, QThread* thread,
                          const std::atomic<bool>& finished)
{
    QEventLoop loop;
    LongWorkProgress* progress = options.progress;
    QProgressDialog dialog(options.text, QStringLiteral("Cancel"), 0, progress ? progress->total : 0, window);
    if (!options.cancellable)
        dialog.setCancelButton(nullptr);
    dialog.setWindowTitle(QStringLiteral("Zolleta"));
    dialog.setWindowModality(Qt::ApplicationModal);
    // Reaching the total must not reset or hide the dialog while the work is still running.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumDuration(0);
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    if (options.cancellable)
        QObject::connect(&dialog, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
    // Cancel may also come from outside the button (a closing window), which
    // only marks the dialog.
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &dialog, [&] {
        if (progress && progress->total > 0)
            dialog.setValue(progress->done.load());
        if (options.cancellable && dialog.wasCanceled())
            loop.quit();
    });
    tick.start(ProgressTickMs);
    dialog.show();
    // The thread's signal is connected before this check, and the flag is set before the thread
    // ends. If the flag is still false here, the quit is yet to be delivered and exec cannot miss
    // it.
    if (!finished.load())
        loop.exec();
    // Work that finishes just as Cancel is pressed counts as finished, so its result is kept.
    const bool cancelled = options.cancellable && dialog.wasCanceled() && !finished.load();
    if (cancelled && progress)
        progress->cancelled.store(true);
    return cancelled;
}

// Once abandoned work has ended, its clean-up runs and its thread goes.
void CleanUpAfter(QThread* thread, std::function<void()> afterCancel)
{
    // The work may end before or after the connection is made; the
    // clean-up runs once either way.
    auto cleanedUp = std::make_shared<bool>(false);
    const auto cleanUp = [thread, cleanedUp, afterCancel = std::move(afterCancel)] {
        if (*cleanedUp)
            return;
        *cleanedUp = true;
        if (afterCancel)
            afterCancel();
        thread->deleteLater();
    };
    QObject::connect(thread, &QThread::finished, thread, cleanUp, Qt::QueuedConnection);
    if (thread->isFinished())
        cleanUp();
}

}  // namespace

bool RunLongWork(QWidget* window, const LongWorkOptions& options, std::function<void()> work)
{
    const Waiting busy;
    // Shared with the thread, because abandoned work sets it after this function has returned.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    QThread* thread = QThread::create([work = std::move(work), finished] {
        work();
        finished->store(true);
    });
    thread->start();

    if (options.quietMs > 0) {
        QEventLoop quiet;
        QObject::connect(thread, &QThread::finished, &quiet, &QEventLoop::quit);
        QTimer::singleShot(options.quietMs, &quiet, &QEventLoop::quit);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // User input is held back, not lost, until a later event loop takes it.
        if (!finished->load())
            quiet.exec(QEventLoop::ExcludeUserInputEvents);
        QApplication::restoreOverrideCursor();
    }
    const bool cancelled = !finished->load() && WaitInProgressDialog(window, options, thread, *finished);
    if (cancelled && !options.endsOnCancel) {
        CleanUpAfter(thread, options.afterCancel);
        return false;
    }
    // Closes the gap between the flag being set and the thread's real end. Work with endsOnCancel
    // also arrives here after Cancel: it is waited for, false is returned and afterCancel is not
    // called.
    thread->wait();
    delete thread;
    return !cancelled;
}

bool RunLongWork(QWidget* window, const QString& text, std::function<void()> work, std::function<void()> afterCancel)
{
    LongWorkOptions options;
    // The other options keep their defaults, so after Cancel the work runs on unobserved and
    // afterCancel follows it.
    options.text = text;
    options.afterCancel = std::move(afterCancel);
    return RunLongWork(window, options, std::move(work));
}

bool LongWorkRunning() { return waiting > 0; }

}  // namespace platform
