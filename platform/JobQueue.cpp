#include "platform/JobQueue.h"

#include "platform/UsableCores.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace platform {

namespace {

// How often the status line looks at a running job's progress.
constexpr int ProgressTickMs = 200;
// How long results may be applied at one go before the window has its turn:
// well within a frame.
constexpr qint64 ApplyBudgetMs = 4;

// Enough for one worker when the system does not say what it can give.
qint64 AvailableMemoryOrOneWorker()
{
    const qint64 available = AvailableMemory();
    return available > 0 ? available : WorkerBytes * 4;
}

// How much lower than the window the work beside it runs.
constexpr int WorkNiceness = 5;

// The work of jobs left running when their queue shut down.
std::vector<std::unique_ptr<QThread>>& AbandonedWork()
{
    static std::vector<std::unique_ptr<QThread>> abandoned;
    return abandoned;
}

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

int SideBySideBound(int cores, qint64 availableBytes)
{
    const qint64 byMemory = availableBytes / 4 / WorkerBytes;
    return int(std::max<qint64>(1, std::min<qint64>({qint64(cores), byMemory, qint64(MostSideBySideJobs)})));
}

int SideBySideBoundHere()
{
    return SideBySideBound(UsableCores(), AvailableMemoryOrOneWorker());
}

JobQueue::JobQueue(QObject* parent, int sideBySide) : QObject(parent), sideBySide_(std::max(1, sideBySide))
{
    progressTick_ = new QTimer(this);
    progressTick_->setInterval(ProgressTickMs);
    connect(progressTick_, &QTimer::timeout, this, [this] {
        const Entry* first = FirstRunning();
        if (first && first->control->Total() > 0)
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
    auto entry = std::make_unique<Entry>();
    entry->item.job = std::move(job);
    entry->item.number = ++batchJobs_;
    Enqueue(std::move(entry));
    ApplyReady();
    Q_EMIT Changed();
}

void JobQueue::Enqueue(std::unique_ptr<Entry> entry)
{
    // A step runs only when nothing has started, so its own come first
    // (behind what it asked before, unless Cancel all has dropped that).
    if (askedByStep_ >= 0) {
        askedByStep_ = std::min(askedByStep_, int(queue_.size()));
        queue_.insert(queue_.begin() + askedByStep_++, std::move(entry));
    } else {
        queue_.push_back(std::move(entry));
    }
}

void JobQueue::AddStep(std::function<void()> step)
{
    if (shutDown_)
        return;
    auto entry = std::make_unique<Entry>();
    entry->item.step = std::move(step);
    Enqueue(std::move(entry));
    ApplyReady();
}

void JobQueue::CancelCurrent()
{
    for (int i = 0; i < started_; ++i)
        if (queue_[std::size_t(i)]->item.job.cancellable)
            queue_[std::size_t(i)]->control->Cancel();
}

void JobQueue::CancelAll()
{
    std::vector<std::unique_ptr<Entry>> dropped;
    while (int(queue_.size()) > started_) {
        dropped.push_back(std::move(queue_.back()));
        queue_.pop_back();
    }
    CancelCurrent();
    for (auto entry = dropped.rbegin(); entry != dropped.rend(); ++entry)
        Drop((*entry)->item);
    Q_EMIT Changed();
    EndBatchIfIdle();
}

void JobQueue::Hold(bool held)
{
    held_ = held;
    if (!held_)
        ApplyReady();
}

void JobQueue::Shutdown()
{
    shutDown_ = true;
    CancelAll();
    progressTick_->stop();
    std::deque<std::unique_ptr<Entry>> ended;
    ended.swap(queue_);
    started_ = 0;
    for (std::unique_ptr<Entry>& entry : ended) {
        if (!entry->thread)
            continue;
        entry->thread->disconnect(this);
        if (!entry->control->Cancelled() && !entry->thread->isFinished()) {
            // Work that cannot be cancelled (a file for another program) is
            // let finish beside the closing window, whose thread must not
            // wait for it.
            AbandonedWork().push_back(std::move(entry->thread));
            continue;
        }
        // Cancelled work ends as soon as its worker is killed.
        entry->thread->wait();
        if (entry->control->Cancelled())
            Drop(entry->item);
    }
}

int JobQueue::Running() const
{
    int running = 0;
    for (int i = 0; i < started_; ++i)
        if (!queue_[std::size_t(i)]->thread->isFinished())
            ++running;
    return running;
}

const JobQueue::Entry* JobQueue::FirstRunning() const { return started_ > 0 ? queue_.front().get() : nullptr; }

QString JobQueue::Text() const
{
    const Entry* first = FirstRunning();
    if (!first)
        return {};
    const Job& job = first->item.job;
    return JobText(job.verb, job.subject, first->item.number, batchJobs_, first->control->Done(),
                   first->control->Total());
}

bool JobQueue::CurrentCancellable() const
{
    const Entry* first = FirstRunning();
    return first && first->item.job.cancellable;
}

void JobQueue::StartNext()
{
    if (held_ || shutDown_)
        return;
    bool startedAny = false;
    int running = Running();
    while (started_ < int(queue_.size())) {
        Entry& next = *queue_[std::size_t(started_)];
        // A step runs when it comes first; what is asked after it waits.
        if (next.item.step)
            break;
        const bool aloneAhead = started_ > 0 && !queue_[std::size_t(started_) - 1]->item.job.sideBySide;
        if (aloneAhead)
            break;
        if (!next.item.job.sideBySide ? started_ > 0 : running >= sideBySide_)
            break;
        Start(next);
        ++started_;
        ++running;
        startedAny = true;
    }
    if (startedAny) {
        progressTick_->start();
        Q_EMIT Changed();
    }
}

void JobQueue::Start(Entry& entry)
{
    entry.control = std::make_shared<JobControl>();
    entry.result = std::make_shared<JobResult>();
    entry.thread.reset(QThread::create([work = entry.item.job.work, control = entry.control, result = entry.result] {
        // The window's thread comes first when cores are short: this thread
        // and the workers it starts, which inherit its niceness, yield to it.
        ::setpriority(PRIO_PROCESS, ::gettid(), WorkNiceness);
        if (!control->Cancelled())
            *result = work(*control);
    }));
    connect(entry.thread.get(), &QThread::finished, this, &JobQueue::ApplyReady, Qt::QueuedConnection);
    entry.thread->start();
}

void JobQueue::ApplyReady()
{
    // A step or result that shows a question lets the event loop run; what
    // comes next waits until it has returned.
    if (applying_ || held_)
        return;
    QElapsedTimer spent;
    spent.start();
    bool appliedAny = false;
    while (!queue_.empty()) {
        Entry& first = *queue_.front();
        const bool ready = first.item.step ? started_ == 0 : started_ > 0 && first.thread->isFinished();
        if (!ready)
            break;
        // Many results that come together are applied a few at a time, so
        // that the window paints and answers between them.
        if (appliedAny && spent.elapsed() >= ApplyBudgetMs) {
            if (!applyPosted_) {
                applyPosted_ = true;
                QTimer::singleShot(0, this, [this] {
                    applyPosted_ = false;
                    ApplyReady();
                });
            }
            break;
        }
        std::unique_ptr<Entry> entry = std::move(queue_.front());
        queue_.pop_front();
        if (entry->thread)
            --started_;
        applying_ = true;
        if (entry->item.step) {
            askedByStep_ = 0;
            entry->item.step();
            askedByStep_ = -1;
        } else if (entry->control->Cancelled())
            Drop(entry->item);
        else if (*entry->result)
            (*entry->result)();
        applying_ = false;
        entry.reset();
        appliedAny = true;
        StartNext();
        if (held_)
            break;
    }
    if (started_ == 0)
        progressTick_->stop();
    StartNext();
    if (appliedAny)
        Q_EMIT Changed();
    EndBatchIfIdle();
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

bool FinishAbandonedJobs(int deadlineMs)
{
    QDeadlineTimer deadline(deadlineMs);
    std::vector<std::unique_ptr<QThread>>& abandoned = AbandonedWork();
    bool allEnded = true;
    for (std::unique_ptr<QThread>& thread : abandoned) {
        if (thread->wait(deadline))
            continue;
        // Still writing when the program ends: the thread ends with the
        // process, and its object must not be destroyed while it runs.
        (void)thread.release();
        allEnded = false;
    }
    abandoned.clear();
    return allEnded;
}

}  // namespace platform
