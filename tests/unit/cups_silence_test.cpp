// A print server that stops answering in the middle of a job (frozen with
// SIGSTOP, as a hung or swapped-out cupsd is) or goes away: the job's
// exchanges end at their deadline with the silence told in plain words,
// Cancel ends them at once, and the broken-off job is withdrawn from the
// queue once the server answers again.
#include "cups_server.h"
#include "platform/CupsJob.h"
#include "platform/PrinterState.h"

#include <QDeadlineTimer>
#include <QThread>
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

class FrozenPrintServer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = new CupsServer;
        const QString problem = server->Start();
        skipReason = problem;
        // The client library keeps the server it first read; each suite
        // has a server of its own.
        if (problem.isEmpty())
            cupsSetServer(server->Value("CUPS_SERVER").toUtf8().constData());
    }
    static void TearDownTestSuite()
    {
        Thaw();
        server->Stop();
        delete server;
        server = nullptr;
    }
    void SetUp() override
    {
        if (!skipReason.isEmpty()) {
            if (server->skipped)
                GTEST_SKIP() << skipReason.toStdString();
            FAIL() << skipReason.toStdString();
        }
        queue = server->Value("PHOTO_PRINTER");
    }
    void TearDown() override { Thaw(); }

    static void Freeze() { ASSERT_EQ(::kill(pid_t(server->ServerPid()), SIGSTOP), 0); }
    static void Thaw()
    {
        if (server && server->ServerPid() > 0)
            ::kill(pid_t(server->ServerPid()), SIGCONT);
    }

    // Writes the document on until the job stops taking it; false when it
    // took everything a frozen server's socket could hold and more.
    static bool WriteUntilRefused(platform::CupsJob& job)
    {
        const QByteArray chunk(64 * 1024, 'x');
        for (int written = 0; written < 4096; ++written)
            if (!job.Write(chunk.constData(), chunk.size()))
                return true;
        return false;
    }

    static ipp_jstate_t StateOf(int id, const QString& queue)
    {
        cups_job_t* jobs = nullptr;
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
        ipp_jstate_t state = ipp_jstate_t(0);
        for (int i = 0; i < count; ++i)
            if (jobs[i].id == id)
                state = jobs[i].state;
        cupsFreeJobs(count, jobs);
        return state;
    }

    static inline CupsServer* server = nullptr;
    static inline QString skipReason;
    QString queue;
};

TEST_F(FrozenPrintServer, ASilentServerEndsTheJobWithItsSilenceTold)
{
    platform::CupsJob job(-1, 2s);
    ASSERT_EQ(job.Start(queue, QStringLiteral("frozen"), {}), QString());
    const int id = job.JobId();
    const QByteArray start("%PDF-1.4\n");
    ASSERT_TRUE(job.Write(start.constData(), start.size()));

    Freeze();
    ASSERT_TRUE(WriteUntilRefused(job));
    EXPECT_FALSE(job.Cancelled());
    EXPECT_EQ(job.ErrorString(), QStringLiteral("The print server has not answered for 2 seconds."));

    // Withdrawn once the server wakes, not left in its queue.
    job.Cancel();
    Thaw();
    QDeadlineTimer deadline(20000);
    ipp_jstate_t state = StateOf(id, queue);
    while (state != IPP_JSTATE_CANCELED && state != IPP_JSTATE_ABORTED && !deadline.hasExpired()) {
        QThread::msleep(100);
        state = StateOf(id, queue);
    }
    EXPECT_TRUE(state == IPP_JSTATE_CANCELED || state == IPP_JSTATE_ABORTED) << state;
}

TEST_F(FrozenPrintServer, CancelEndsAWaitOnAFrozenServer)
{
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    // The deadline is far beyond the test's own time limit: only the
    // cancel descriptor can end the wait.
    platform::CupsJob job(ends[0], 1h);
    ASSERT_EQ(job.Start(queue, QStringLiteral("cancelled while frozen"), {}), QString());
    Freeze();
    std::thread canceller([write = ends[1]] {
        std::this_thread::sleep_for(300ms);
        const char byte = 1;
        (void)!::write(write, &byte, 1);
    });
    EXPECT_TRUE(WriteUntilRefused(job));
    canceller.join();
    EXPECT_TRUE(job.Cancelled());
    job.Cancel();
    ::close(ends[0]);
    ::close(ends[1]);
}

TEST_F(FrozenPrintServer, TheQueueStateIsGivenUpAfterItsDeadline)
{
    Freeze();
    const platform::PrinterState state = platform::ReadPrinterState(queue, 500ms);
    EXPECT_EQ(state.state, platform::QueueState::Unknown);
}

// A server stopped in the middle of the job (its process gone): the
// connection's end is told in plain words, not as the system's "Broken
// pipe".
class StoppedPrintServer : public FrozenPrintServer {};

TEST_F(StoppedPrintServer, AServerGoneInTheMiddleOfTheJobIsToldInPlainWords)
{
    platform::CupsJob job(-1, 10s);
    ASSERT_EQ(job.Start(queue, QStringLiteral("stopped"), {}), QString());
    const QByteArray start("%PDF-1.4\n");
    ASSERT_TRUE(job.Write(start.constData(), start.size()));
    ASSERT_EQ(::kill(pid_t(server->ServerPid()), SIGKILL), 0);
    ASSERT_TRUE(WriteUntilRefused(job));
    EXPECT_EQ(job.ErrorString(),
              QStringLiteral("The print server broke off the connection (it may have been stopped)."));
    job.Cancel();
}

}  // namespace
