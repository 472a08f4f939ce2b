// Picture jobs: converting, turning, rendering and printing run beside the
// window instead of inside a wait. A job's work runs on a thread of its own;
// what it brings is applied on the window's thread in the order the jobs
// were asked for, so commands keep their order without a nested event loop.
// One job runs at a time, and Cancel ends it at once: the work watches a
// descriptor that Cancel makes readable, and the graphics library kills the
// job's worker and everything it started as soon as it is.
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
    bool cancellable = true;
    // Runs on a thread of its own; it must copy what it needs.
    std::function<JobResult(JobControl&)> work;
    // Runs on the window's thread in place of the result when the job is
    // cancelled or dropped: removes what the job wrote.
    std::function<void()> dropped;
};

class JobQueue : public QObject {
    Q_OBJECT

public:
    explicit JobQueue(QObject* parent = nullptr);
    // Cancels everything and waits for the running work to end.
    ~JobQueue() override;

    // Asks for job, behind every job and step asked for before it.
    void Add(Job job);
    // Asks for a step on the window's thread that runs once everything asked
    // for before it has ended; at once when the queue is idle.
    void AddStep(std::function<void()> step);

    // Ends the running job (when it can be cancelled); the ones behind it go on.
    void CancelCurrent();
    // Ends the running job and drops every job and step behind it.
    void CancelAll();
    // While held, results wait and no job starts (a question is open that
    // decides what the page is).
    void Hold(bool held);
    // For closing: drops everything and waits for the running work to end.
    void Shutdown();

    [[nodiscard]] bool IsIdle() const { return !running_ && waiting_.empty() && !applying_; }
    // The status line's text of the running job: "Reading 12 of 64: a.jpg".
    [[nodiscard]] QString Text() const;
    [[nodiscard]] bool CurrentCancellable() const;
    [[nodiscard]] int Waiting() const { return int(waiting_.size()); }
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
    struct Running {
        Item item;
        std::shared_ptr<JobControl> control;
        std::shared_ptr<JobResult> result;
        QThread* thread = nullptr;
    };

    void StartNext();
    void Finish();
    void Drop(Item& item);
    void EndBatchIfIdle();

    std::deque<Item> waiting_;
    std::unique_ptr<Running> running_;
    bool held_ = false;
    bool applying_ = false;
    bool shutDown_ = false;
    int batchJobs_ = 0;  // jobs asked for since the queue was last idle
    QTimer* progressTick_ = nullptr;
};

// The status line's text of a job: "Reading a.jpg", or within a batch
// "Reading 12 of 64: a.jpg"; with its own progress "…: 40%".
[[nodiscard]] QString JobText(const QString& verb, const QString& subject, int number, int batch, int done,
                              int total);

}  // namespace platform
