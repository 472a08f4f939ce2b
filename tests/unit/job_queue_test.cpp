// Picture jobs: results come back on the window's thread in the order the
// jobs were asked for, also while many run side by side, never more than the
// bound; a step and a job that runs alone wait for everything before them,
// and what a step asks for comes in its place;
// Cancel ends the running jobs through their descriptors and runs their
// clean-up instead of their results; Cancel all drops the rest; a held queue
// applies nothing; closing leaves work that cannot be cancelled to finish.
#include "platform/JobQueue.h"

#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <poll.h>
#include <thread>

using platform::Job;
using platform::JobControl;
using platform::JobQueue;
using platform::JobResult;

namespace {

// Results are applied on this thread, so the wait must keep the event loop turning, which qWaitFor
// does. ASSERT_TRUE leaves only this helper, so after 20 seconds without idle the calling test
// still goes on to its own checks.
void WaitIdle(JobQueue& jobs)
{
    ASSERT_TRUE(QTest::qWaitFor([&jobs] { return jobs.IsIdle(); }, 20'000));
}

// A job that takes the given time and then records its name as its result.
Job Sleeping(const QString& name, int milliseconds, QStringList& record)
{
    Job job;
    job.verb = QStringLiteral("Reading");
    job.subject = name;
    // The name is copied because the work runs after this function has returned, while record
    // stays a reference to the test's own list. The append sits in the returned JobResult, so the
    // list changes when the result is applied, not while the work runs.
    job.work = [name, milliseconds, &record](JobControl&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        return JobResult([name, &record] { record.append(name); });
    };
    // The prefix lets a test tell a dropped job from an applied one and see when its clean-up ran.
    job.dropped = [name, &record] { record.append(QStringLiteral("dropped ") + name); };
    return job;
}

// A job that waits for its Cancel the way the graphics library does: on the
// descriptor.
Job WaitingForCancel(const QString& name, QStringList& record)
{
    // Sleeping supplies the verb, subject and clean-up; only the work is replaced.
    Job job = Sleeping(name, 0, record);
    job.work = [name, &record](JobControl& control) {
        // poll gives 1 once the descriptor is readable and 0 after 20 seconds. A result is
        // returned either way, so a queue that applied a cancelled job's result would leave an
        // entry that fails the comparison.
        pollfd cancel {control.CancelDescriptor(), POLLIN, 0};
        const bool cancelled = ::poll(&cancel, 1, 20'000) == 1;
        return JobResult([name, cancelled, &record] {
            record.append(name + (cancelled ? QStringLiteral(" applied after cancel") : QStringLiteral(" timed out")));
        });
    };
    return job;
}

// Counts the works that run at once and the most that ever did.
struct Overlap {
    std::atomic<int> now {0};
    std::atomic<int> most {0};

    void Enter()
    {
        const int running = ++now;
        int seen = most.load();
        while (running > seen && !most.compare_exchange_weak(seen, running)) {
        }
    }
    void Leave() { --now; }
};

// A job that may run side by side, takes the given time and counts itself in
// overlap while it runs.
Job SideBySide(const QString& name, int milliseconds, QStringList& record, Overlap& overlap)
{
    Job job = Sleeping(name, milliseconds, record);
    job.sideBySide = true;
    job.work = [name, milliseconds, &record, &overlap](JobControl&) {
        overlap.Enter();
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        overlap.Leave();
        return JobResult([name, &record] { record.append(name); });
    };
    return job;
}

}  // namespace

TEST(JobQueue, SideBySideJobsApplyInTheOrderAskedAndNeverPassTheBound)
{
    JobQueue jobs(nullptr, 3);
    QStringList record;
    QStringList asked;
    Overlap overlap;
    // Each asked later takes less time, so they end in the reverse order.
    for (int number = 0; number < 12; ++number) {
        asked << QStringLiteral("picture %1").arg(number);
        jobs.Add(SideBySide(asked.last(), 240 - 20 * number, record, overlap));
    }
    EXPECT_EQ(jobs.Running(), 3);
    EXPECT_EQ(jobs.Waiting(), 9);
    int mostRunning = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            mostRunning = std::max(mostRunning, jobs.Running());
            return jobs.IsIdle();
        },
        20'000));
    EXPECT_EQ(record, asked);
    EXPECT_EQ(overlap.most.load(), 3);
    EXPECT_LE(mostRunning, 3);
}

TEST(JobQueue, AStepAndAJobThatRunsAloneWaitForEverythingBeforeThem)
{
    JobQueue jobs(nullptr, 4);
    QStringList record;
    Overlap overlap;
    std::atomic<int> applied {0};
    const auto counted = [&applied](Job job) {
        auto work = job.work;
        job.work = [work, &applied](JobControl& control) {
            JobResult result = work(control);
            return JobResult([result, &applied] {
                result();
                ++applied;
            });
        };
        return job;
    };
    // What each work saw applied when it started.
    std::atomic<int> appliedBeforeAlone {-1};
    std::atomic<int> appliedBeforeLast {-1};
    jobs.Add(counted(SideBySide(QStringLiteral("slow"), 200, record, overlap)));
    jobs.Add(counted(SideBySide(QStringLiteral("quick"), 0, record, overlap)));
    jobs.AddStep([&] {
        record.append(QStringLiteral("step"));
        ++applied;
    });
    Job alone = counted(Sleeping(QStringLiteral("alone"), 100, record));
    alone.work = [work = alone.work, &appliedBeforeAlone, &applied](JobControl& control) {
        appliedBeforeAlone = applied.load();
        return work(control);
    };
    jobs.Add(std::move(alone));
    Job last = counted(SideBySide(QStringLiteral("last"), 0, record, overlap));
    last.work = [work = last.work, &appliedBeforeLast, &applied](JobControl& control) {
        appliedBeforeLast = applied.load();
        return work(control);
    };
    jobs.Add(std::move(last));
    WaitIdle(jobs);
    EXPECT_EQ(record, QStringList({"slow", "quick", "step", "alone", "last"}));
    EXPECT_EQ(appliedBeforeAlone.load(), 3);
    EXPECT_EQ(appliedBeforeLast.load(), 4);
}

TEST(JobQueue, CancelAllEndsEveryRunningJobAtOnce)
{
    JobQueue jobs(nullptr, 4);
    QStringList record;
    for (const char* name : {"one", "two", "three", "four", "five"}) {
        Job job = WaitingForCancel(QString::fromLatin1(name), record);
        job.sideBySide = true;
        jobs.Add(std::move(job));
    }
    ASSERT_EQ(jobs.Running(), 4);
    jobs.CancelAll();
    WaitIdle(jobs);
    // The one that had not started goes first, the running ones as they end,
    // in their order; none timed out.
    EXPECT_EQ(record, QStringList({"dropped five", "dropped one", "dropped two", "dropped three", "dropped four"}));
}

TEST(JobQueue, ClosingLeavesWorkThatCannotBeCancelledToFinishBesideIt)
{
    std::mutex mutex;
    std::condition_variable letGo;
    bool released = false;
    std::atomic<bool> finished {false};
    bool shutDownBeforeTheEnd = false;
    {
        JobQueue jobs;
        QStringList record;
        Job writing = Sleeping(QStringLiteral("writing"), 0, record);
        writing.cancellable = false;
        writing.work = [&](JobControl&) {
            std::unique_lock lock(mutex);
            letGo.wait_for(lock, std::chrono::seconds(20), [&released] { return released; });
            finished = true;
            return JobResult([&record] { record.append(QStringLiteral("applied")); });
        };
        jobs.Add(std::move(writing));
        ASSERT_EQ(jobs.Running(), 1);
        jobs.Shutdown();
        shutDownBeforeTheEnd = !finished.load();
        EXPECT_TRUE(jobs.IsIdle());
        EXPECT_TRUE(record.isEmpty());
    }
    EXPECT_TRUE(shutDownBeforeTheEnd);
    {
        const std::lock_guard lock(mutex);
        released = true;
    }
    letGo.notify_all();
    EXPECT_TRUE(platform::FinishAbandonedJobs(20'000));
    EXPECT_TRUE(finished.load());
}

struct BoundCase {
    int cores;
    qint64 availableMegabytes;
    int bound;
};

void PrintTo(const BoundCase& row, std::ostream* out)
{
    *out << row.cores << " cores, " << row.availableMegabytes << " MB free";
}

class SideBySideBounds : public ::testing::TestWithParam<BoundCase> {};

TEST_P(SideBySideBounds, OneJobACoreWithinAQuarterOfTheFreeMemory)
{
    const BoundCase& row = GetParam();
    EXPECT_EQ(platform::SideBySideBound(row.cores, row.availableMegabytes << 20), row.bound);
}

INSTANTIATE_TEST_SUITE_P(Rows, SideBySideBounds,
                         ::testing::Values(BoundCase {2, 16'000, 2}, BoundCase {8, 16'000, 8},
                                           BoundCase {15, 16'000, platform::MostSideBySideJobs},
                                           BoundCase {15, 1'000, 5}, BoundCase {4, 100, 1},
                                           BoundCase {0, 16'000, 1}));

TEST(JobQueue, AppliesResultsAndStepsInTheOrderAsked)
{
    JobQueue jobs;
    QStringList record;
    // The first job takes 150 ms and the last none, so applying results as they finish would put
    // "quick" first.
    jobs.Add(Sleeping(QStringLiteral("slow"), 150, record));
    jobs.AddStep([&record] { record.append(QStringLiteral("step")); });
    jobs.Add(Sleeping(QStringLiteral("quick"), 0, record));
    EXPECT_TRUE(record.isEmpty());  // nothing is applied inside the asking
    WaitIdle(jobs);
    EXPECT_EQ(record, QStringList({"slow", "step", "quick"}));

    // With nothing queued, a step runs at once.
    jobs.AddStep([&record] { record.append(QStringLiteral("now")); });
    // There is no wait before this check, so the step has to run inside AddStep itself.
    EXPECT_EQ(record.last(), QStringLiteral("now"));
}

// A step that asks for more (a picture package laid out once the pictures
// are in, a print dialog that starts the print) has it done in its place:
// before what was asked after the step, in the order the step asked.
TEST(JobQueue, WhatAStepAsksForComesBeforeWhatWasAskedAfterIt)
{
    JobQueue jobs(nullptr, 3);
    QStringList record;
    Overlap overlap;
    jobs.Add(SideBySide(QStringLiteral("picture"), 100, record, overlap));
    jobs.AddStep([&] {
        record.append(QStringLiteral("package"));
        jobs.Add(SideBySide(QStringLiteral("fit 1"), 120, record, overlap));
        jobs.Add(SideBySide(QStringLiteral("fit 2"), 0, record, overlap));
        jobs.AddStep([&] { record.append(QStringLiteral("lay out")); });
    });
    jobs.Add(SideBySide(QStringLiteral("asked after"), 0, record, overlap));
    jobs.AddStep([&] { record.append(QStringLiteral("print")); });
    WaitIdle(jobs);
    EXPECT_EQ(record, QStringList({"picture", "package", "fit 1", "fit 2", "lay out", "asked after", "print"}));
}

TEST(JobQueue, CancelEndsTheRunningJobAndTheNextGoesOn)
{
    JobQueue jobs;
    QStringList record;
    jobs.Add(WaitingForCancel(QStringLiteral("large"), record));
    jobs.Add(Sleeping(QStringLiteral("next"), 0, record));
    // The cancel waits until the text names "large", so that CancelCurrent has that job to end.
    ASSERT_TRUE(QTest::qWaitFor([&jobs] { return jobs.Text().contains(QLatin1String("large")); }, 5000));
    jobs.CancelCurrent();
    WaitIdle(jobs);
    EXPECT_EQ(record, QStringList({"dropped large", "next"}));
}

TEST(JobQueue, CancelAllDropsEveryJobAndStepBehind)
{
    JobQueue jobs;
    QStringList record;
    jobs.Add(WaitingForCancel(QStringLiteral("first"), record));
    jobs.Add(Sleeping(QStringLiteral("second"), 0, record));
    jobs.AddStep([&record] { record.append(QStringLiteral("step")); });
    // The current job is not counted: "second" and the step make the 2.
    EXPECT_EQ(jobs.Waiting(), 2);
    jobs.CancelAll();
    WaitIdle(jobs);
    // The waiting job is dropped before the running one, whose work has yet to wake from its poll.
    // The step has no clean-up and leaves no entry.
    EXPECT_EQ(record, QStringList({"dropped second", "dropped first"}));
}

TEST(JobQueue, AJobThatCannotBeCancelledRunsToItsEnd)
{
    JobQueue jobs;
    QStringList record;
    Job printing = Sleeping(QStringLiteral("printing"), 100, record);
    printing.cancellable = false;
    jobs.Add(std::move(printing));
    jobs.Add(Sleeping(QStringLiteral("behind"), 0, record));
    EXPECT_FALSE(jobs.CurrentCancellable());
    jobs.CancelAll();
    WaitIdle(jobs);
    // CancelAll still drops the job behind, while the running one applies its ordinary result.
    EXPECT_EQ(record, QStringList({"dropped behind", "printing"}));
}

TEST(JobQueue, AHeldQueueAppliesNothingUntilLetGo)
{
    JobQueue jobs;
    QStringList record;
    jobs.Hold(true);
    jobs.Add(Sleeping(QStringLiteral("held"), 0, record));
    // The job takes no time, so after 200 ms an empty list means the result is held, not late.
    QTest::qWait(200);
    EXPECT_TRUE(record.isEmpty());
    jobs.Hold(false);
    WaitIdle(jobs);
    EXPECT_EQ(record, QStringList({"held"}));
}

TEST(JobQueue, ShutdownEndsRunningWorkAndRemovesWhatItWrote)
{
    // Declared outside the block so that the list outlives the queue whose jobs append to it.
    QStringList record;
    {
        JobQueue jobs;
        jobs.Add(WaitingForCancel(QStringLiteral("large"), record));
        jobs.Add(Sleeping(QStringLiteral("waiting"), 0, record));
        ASSERT_TRUE(QTest::qWaitFor([&jobs] { return !jobs.Text().isEmpty(); }, 5000));
        // No WaitIdle follows: the running work must have ended and the clean-ups must have run
        // when Shutdown returns.
        jobs.Shutdown();
        EXPECT_TRUE(jobs.IsIdle());
    }
    EXPECT_EQ(record, QStringList({"dropped waiting", "dropped large"}));
}

struct JobTextCase {
    const char* verb;
    const char* subject;
    int number, batch, done, total;
    const char* text;
};

// GoogleTest finds this by argument lookup and prints the row's text instead of its raw bytes.
void PrintTo(const JobTextCase& row, std::ostream* out) { *out << row.text; }

class JobTexts : public ::testing::TestWithParam<JobTextCase> {};

TEST_P(JobTexts, NameTheJobItsPlaceAndItsProgress)
{
    const JobTextCase& row = GetParam();
    // A batch of 1 shows no place and a total of 0 no percentage. 5 of 64 is 7.8 percent and shows
    // as 7%, cut down rather than rounded.
    EXPECT_EQ(platform::JobText(QString::fromUtf8(row.verb), QString::fromUtf8(row.subject), row.number, row.batch,
                                row.done, row.total),
              QString::fromUtf8(row.text));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, JobTexts,
    ::testing::Values(JobTextCase {"Reading", "IMG_0012.jpg", 1, 1, 0, 0, "Reading IMG_0012.jpg"},
                      JobTextCase {"Reading", "IMG_0012.jpg", 12, 64, 0, 0, "Reading 12 of 64: IMG_0012.jpg"},
                      JobTextCase {"Rendering the page", "", 1, 1, 250, 1000, "Rendering the page: 25%"},
                      JobTextCase {"Opening", "trip.zolleta", 2, 3, 5, 64, "Opening 2 of 3: trip.zolleta: 7%"}));
