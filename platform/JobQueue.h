// Picture jobs: converting, turning, rendering and printing run beside the
// window instead of inside a wait. A job's work runs on a thread of its own;
// what it brings is applied on the window's thread in the order the jobs
// were asked for, so commands keep their order without a nested event loop.
// Jobs that may run side by side (reading and turning pictures, each with a
// worker of its own) run as many at once as the machine has cores and memory
// for; any other job runs alone. Cancel ends every running job at once: the
// work watches a descriptor that Cancel makes readable, and the graphics
// library kills the job's worker and everything it started as soon as it is.
#pragma once

#include <QObject>
#include <QString>
#include <QThread>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>

class QTimer;

namespace platform {

// What a job's work sees of its queue.
class JobControl {
public:
    JobControl();
    ~JobControl();
    JobControl(const JobControl&) = delete;
    JobControl& operator=(const JobControl&) = delete;

    // Readable once the job is cancelled; -1 when no pipe could be made.
    [[nodiscard]] int CancelDescriptor() const { return cancelRead_; }
    [[nodiscard]] bool Cancelled() const { return cancelled_.load(); }
    // How far the work has come, for the status line (total 0: unknown).
    void Progress(int done, int total);

    void Cancel();
    [[nodiscard]] int Done() const { return done_.load(); }
    [[nodiscard]] int Total() const { return total_.load(); }

private:
    int cancelRead_ = -1;
    int cancelWrite_ = -1;
    std::atomic<bool> cancelled_ {false};
    std::atomic<int> done_ {0};
    std::atomic<int> total_ {0};
};

// What a job's work returns: the step that applies its result on the
// window's thread (may be empty).
using JobResult = std::function<void()>;

struct Job {
    QString verb;     // "Reading"
    QString subject;  // "IMG_0012.jpg"
    // Work that cannot be cancelled may outlive the window that asked for
    // it (JobQueue::Shutdown): it must hold what it uses.
    bool cancellable = true;
    // May run beside other such jobs: work whose memory is its worker's and
    // whose result is small. A job that is not runs alone: it starts once
    // everything asked before it has been applied, and what is asked after it
    // waits for it.
    bool sideBySide = false;
    // Runs on a thread of its own; it must copy what it needs.
    std::function<JobResult(JobControl&)> work;
    // Runs on the window's thread in place of the result when the job is
    // cancelled or dropped: removes what the job wrote.
    std::function<void()> dropped;
};

// How many jobs may run side by side on a machine with cores usable cores
// and availableBytes of memory free: one a core, as many as a quarter of the
// free memory holds at WorkerBytes each, and never more than
// MostSideBySideJobs; at least one.
inline constexpr qint64 WorkerBytes = qint64(50) << 20;
inline constexpr int MostSideBySideJobs = 12;
[[nodiscard]] int SideBySideBound(int cores, qint64 availableBytes);
// The bound for this machine: the cores this process may run on and the
// memory the system says is available.
[[nodiscard]] int SideBySideBoundHere();

class JobQueue : public QObject {
    Q_OBJECT

public:
    // Runs up to sideBySide jobs at once.
    explicit JobQueue(QObject* parent = nullptr, int sideBySide = SideBySideBoundHere());
    // Shuts the queue down (Shutdown).
    ~JobQueue() override;

    // Asks for job, behind every job and step asked for before it. What a
    // step asks for while it runs takes the step's place: it comes before
    // everything asked after the step.
    void Add(Job job);
    // Asks for a step on the window's thread that runs once everything asked
    // for before it has ended; at once when the queue is idle.
    void AddStep(std::function<void()> step);

    // Ends every running job that can be cancelled; the ones behind go on.
    void CancelCurrent();
    // Ends every running job and drops every job and step behind them.
    void CancelAll();
    // While held, results wait and no job starts (a question is open that
    // decides what the page is).
    void Hold(bool held);
    // For closing: drops everything and ends the running work. Cancelled work
    // ends at once and is waited for; work that cannot be cancelled is left
    // to finish on its own thread, its result never applied, and
    // FinishAbandonedJobs waits for it once the window has gone.
    void Shutdown();

    [[nodiscard]] bool IsIdle() const { return queue_.empty() && !applying_; }
    // The status line's text of the first running job, the one whose result
    // comes next: "Reading 12 of 64: a.jpg".
    [[nodiscard]] QString Text() const;
    [[nodiscard]] bool CurrentCancellable() const;
    // Jobs and steps asked for that have not started.
    [[nodiscard]] int Waiting() const { return int(queue_.size()) - started_; }
    // Jobs whose work runs now.
    [[nodiscard]] int Running() const;
    [[nodiscard]] int SideBySide() const { return sideBySide_; }
    // True while a step or a job's result runs on the window's thread.
    [[nodiscard]] bool IsApplying() const { return applying_; }

Q_SIGNALS:
    // The running job, its progress or the waiting list changed.
    void Changed();
    // Every job and step asked for has ended.
    void Idle();

private:
    struct Item {
        Job job;
        std::function<void()> step;  // set for a step, which has no work
        int number = 0;              // its place among the jobs of this batch
    };
    // A job or step in its turn; a started job has its thread.
    struct Entry {
        Item item;
        std::shared_ptr<JobControl> control;
        std::shared_ptr<JobResult> result;
        std::unique_ptr<QThread> thread;
    };

    void Enqueue(std::unique_ptr<Entry> entry);
    void StartNext();
    void Start(Entry& entry);
    void ApplyReady();
    void Drop(Item& item);
    void EndBatchIfIdle();
    [[nodiscard]] const Entry* FirstRunning() const;

    // Every job and step asked for and not yet applied, in the order asked;
    // the first started_ of them have started (steps never start: they run
    // when they come first).
    std::deque<std::unique_ptr<Entry>> queue_;
    int started_ = 0;
    // While a step runs: how many entries it has asked for, at the front.
    int askedByStep_ = -1;
    int sideBySide_ = 1;
    bool held_ = false;
    bool applying_ = false;
    bool applyPosted_ = false;
    bool shutDown_ = false;
    int batchJobs_ = 0;  // jobs asked for since the queue was last idle
    QTimer* progressTick_ = nullptr;
};

// Waits, for at most deadlineMs, for the work of jobs that could not be
// cancelled when their queue shut down; called when the window has gone.
// False when some is still running.
bool FinishAbandonedJobs(int deadlineMs);

// The status line's text of a job: "Reading a.jpg", or within a batch
// "Reading 12 of 64: a.jpg"; with its own progress "…: 40%".
[[nodiscard]] QString JobText(const QString& verb, const QString& subject, int number, int batch, int done,
                              int total);

}  // namespace platform
