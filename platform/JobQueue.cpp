/*
 * Runs queued jobs one at a time on worker threads and applies what they return on the queue's own
 * thread. Add and AddStep append to one waiting list, and StartNext takes from its front: a step
 * is called on the spot, while a job gets a thread whose finished signal leads to Finish, which
 * applies or drops the result and calls StartNext again. A running job, a hold or a callback in
 * progress each keep the next item waiting.
 */
#include "platform/JobQueue.h"

#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// How often the status line looks at a running job's progress.
constexpr int ProgressTickMs = 200;

}  // namespace

JobControl::JobControl()
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
        cancelRead_ = ends[0];
        cancelWrite_ = ends[1];
    }
}

JobControl::~JobControl()
{
    if (cancelRead_ >= 0)
        ::close(cancelRead_);
    if (cancelWrite_ >= 0)
        ::close(cancelWrite_);
}

void JobControl::Progress(int done, int total)
{
    total_.store(total);
    done_.store(done);
}

void JobControl::Cancel()
{
    // Only the first call gets past the exchange, so at most one byte is written. The flag is set
    // before the byte, so work woken by the descriptor already finds Cancelled() true.
    if (cancelled_.exchange(true))
        return;
    if (cancelWrite_ >= 0) {
        const char byte = 1;
        (void)!::write(cancelWrite_, &byte, 1);
    }
}

QString JobText(const QString& verb, const QString& subject, int number, int batch, int done, int total)
{
    QString text = verb;
    if (batch > 1)
        text += QStringLiteral(" %1 of %2").arg(number).arg(batch);
    if (!subject.isEmpty())
        text += (batch > 1 ? QStringLiteral(": ") : QStringLiteral(" ")) + subject;
    // Widened before multiplying: 30000000 done times 100 would overflow an int. A total of 0
    // means unknown and must not reach the division.
    if (total > 0)
        text += QStringLiteral(": %1%").arg(qint64(done) * 100 / total);
    return text;
}

JobQueue::JobQueue(QObject* parent) : QObject(parent)
{
    progressTick_ = new QTimer(this);
    progressTick_->setInterval(ProgressTickMs);
    connect(progressTick_, &QTimer::timeout, this, [this] {
        if (running_ && running_->control->Total() > 0)
            Q_EMIT Changed();
    });
}

JobQueue::~JobQueue() { Shutdown(); }

void JobQueue::Add(Job job)
{
    if (shutDown_) {
        if (job.dropped)
            job.dropped();
        return;
    }
    Item item;
    item.job = std::move(job);
    // Steps take no number. A first job is 1 of 1, and its text becomes "1 of 2" once a second is
    // added behind it.
    item.number = ++batchJobs_;
    waiting_.push_back(std::move(item));
    StartNext();
    Q_EMIT Changed();
}

void JobQueue::AddStep(std::function<void()> step)
{
    if (shutDown_)
        return;
    Item item;
    item.step = std::move(step);
    waiting_.push_back(std::move(item));
    StartNext();
}

void JobQueue::CancelCurrent()
{
    if (running_ && running_->item.job.cancellable)
        running_->control->Cancel();
}

void JobQueue::CancelAll()
{
    std::deque<Item> dropped;
    // The list is emptied before any callback runs, so a job added by a dropped callback lands in
    // a fresh list and is not dropped by this loop.
    dropped.swap(waiting_);
    CancelCurrent();
    for (Item& item : dropped)
        Drop(item);
    Q_EMIT Changed();
    EndBatchIfIdle();
}

void JobQueue::Hold(bool held)
{
    held_ = held;
    if (!held_) {
        // Finish turned back if the thread ended during the hold, and its signal does not come
        // twice, so the release has to call it.
        if (running_ && running_->thread->isFinished())
            Finish();
        StartNext();
    }
}

void JobQueue::Shutdown()
{
    shutDown_ = true;
    CancelAll();
    if (!running_)
        return;
    // Work that cannot be cancelled (a page on its way to the printer) is
    // let finish; cancelled work ends as soon as its worker is killed.
    running_->thread->wait();
    // A Finish call still queued for this thread then finds running_ empty and returns.
    std::unique_ptr<Running> ended = std::move(running_);
    delete ended->thread;
    if (ended->control->Cancelled())
        Drop(ended->item);
    progressTick_->stop();
}

QString JobQueue::Text() const
{
    if (!running_)
        return {};
    const Job& job = running_->item.job;
    return JobText(job.verb, job.subject, running_->item.number, batchJobs_, running_->control->Done(),
                   running_->control->Total());
}

bool JobQueue::CurrentCancellable() const { return running_ && running_->item.job.cancellable; }

void JobQueue::StartNext()
{
    // A step or result that shows a question lets the event loop run; what
    // comes next waits until it has returned.
    while (!running_ && !held_ && !applying_ && !waiting_.empty()) {
        Item item = std::move(waiting_.front());
        waiting_.pop_front();
        if (item.step) {
            applying_ = true;
            item.step();
            applying_ = false;
            continue;
        }
        auto running = std::make_unique<Running>();
        running->control = std::make_shared<JobControl>();
        running->result = std::make_shared<JobResult>();
        // The thread holds its own copy of work and shares control and result, so it touches no
        // member of the queue. A job cancelled before its thread gets going skips the work.
        running->thread = QThread::create(
            [work = item.job.work, control = running->control, result = running->result] {
                if (!control->Cancelled())
                    *result = work(*control);
            });
        running->item = std::move(item);
        connect(running->thread, &QThread::finished, this, &JobQueue::Finish, Qt::QueuedConnection);
        running_ = std::move(running);
        running_->thread->start();
        progressTick_->start();
        Q_EMIT Changed();
    }
    EndBatchIfIdle();
}

void JobQueue::Finish()
{
    // A queued call can come late, after Hold or Shutdown has dealt with its job and even while
    // the next one runs, so the state is checked and not the signal trusted.
    if (!running_ || !running_->thread->isFinished() || held_)
        return;
    std::unique_ptr<Running> ended = std::move(running_);
    progressTick_->stop();
    delete ended->thread;
    applying_ = true;
    if (ended->control->Cancelled())
        Drop(ended->item);
    else if (*ended->result)
        (*ended->result)();
    applying_ = false;
    Q_EMIT Changed();
    StartNext();
}

void JobQueue::Drop(Item& item)
{
    if (!item.step && item.job.dropped)
        item.job.dropped();
}

void JobQueue::EndBatchIfIdle()
{
    // A count of 0 means no job was added since the last end, so steps alone do not emit Idle. The
    // count is reset first, so a job added from a slot starts at 1.
    if (!IsIdle() || batchJobs_ == 0)
        return;
    batchJobs_ = 0;
    Q_EMIT Changed();
    Q_EMIT Idle();
}

}  // namespace platform
