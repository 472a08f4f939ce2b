#include "app/PrinterStateWatch.h"

#include <QPointer>
#include <QTimer>
#include <mutex>
#include <thread>

// Where an answer is posted: an unreachable print server can keep a
// question open for many seconds, longer than the window may live, so the
// question runs on a thread of its own that is never waited for, and posts
// its answer only while the watch still stands.
struct PrinterStateWatch::Mailbox {
    std::mutex lock;
    PrinterStateWatch* receiver = nullptr;
};

PrinterStateWatch::PrinterStateWatch(QObject* parent)
    : QObject(parent), timer_(new QTimer(this)), mailbox_(std::make_shared<Mailbox>())
{
    mailbox_->receiver = this;
    timer_->setInterval(RefreshMilliseconds);
    connect(timer_, &QTimer::timeout, this, &PrinterStateWatch::Refresh);
}

PrinterStateWatch::~PrinterStateWatch()
{
    const std::lock_guard hold(mailbox_->lock);
    mailbox_->receiver = nullptr;
}

void PrinterStateWatch::Follow(const QString& queue)
{
    if (queue == queue_)
        return;
    queue_ = queue;
    asking_ = false;
    if (queue.isEmpty()) {
        timer_->stop();
        Receive(queue, {});
        return;
    }
    timer_->start();
    Refresh();
}

void PrinterStateWatch::Refresh()
{
    if (queue_.isEmpty() || asking_)
        return;
    asking_ = true;
    std::thread([mailbox = mailbox_, queue = queue_] {
        const platform::PrinterState state = platform::ReadPrinterState(queue);
        const std::lock_guard hold(mailbox->lock);
        if (PrinterStateWatch* watch = mailbox->receiver)
            QMetaObject::invokeMethod(
                watch, [watch, queue, state] { watch->Receive(queue, state); }, Qt::QueuedConnection);
    }).detach();
}

void PrinterStateWatch::Receive(const QString& queue, const platform::PrinterState& state)
{
    // An answer about a queue no longer followed is dropped.
    if (queue != queue_)
        return;
    asking_ = false;
    if (state == state_)
        return;
    state_ = state;
    Q_EMIT Changed(state_);
}
