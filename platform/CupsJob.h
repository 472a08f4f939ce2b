// One print job handed to the print system as it is written: the document
// goes to the queue while it is made, so no copy of it waits on disk.
// Every exchange with the print server has a deadline, and a cancel
// descriptor ends the one under way at once.
#pragma once

#include "platform/PrintServerConnection.h"

#include <QList>
#include <QString>

#include <chrono>

namespace platform {

struct JobOption {
    QString name;
    QString value;
    friend bool operator==(const JobOption&, const JobOption&) = default;
};

// How long one exchange with the print server (creating the job, taking a
// piece of the document, ending it) may go unanswered.
inline constexpr std::chrono::milliseconds PrintServerSilence {30000};

class CupsJob {
public:
    // cancelDescriptor: readable once the job is to end (-1: none).
    explicit CupsJob(int cancelDescriptor = -1, std::chrono::milliseconds silence = PrintServerSilence);
    // A job started and not finished is withdrawn.
    ~CupsJob();
    CupsJob(const CupsJob&) = delete;
    CupsJob& operator=(const CupsJob&) = delete;

    // Creates the job on the queue and starts its one PDF document. An empty
    // text when the queue took it, otherwise the print system's refusal.
    [[nodiscard]] QString Start(const QString& queue, const QString& title, const QList<JobOption>& options);
    // Sends the next bytes of the document; false when the print system
    // would not take them, or the job was cancelled (then ErrorString tells
    // why, and Cancelled says so).
    bool Write(const char* data, qint64 size);
    // Ends the document, which lets the queue print it. An empty text when
    // the queue took it, otherwise the print system's refusal.
    [[nodiscard]] QString Finish();
    // Breaks the document off and withdraws the job from the queue; never
    // waits on the print server (a server that does not answer now is asked
    // again beside the caller).
    void Cancel();

    [[nodiscard]] QString ErrorString() const { return error_; }
    [[nodiscard]] int JobId() const { return jobId_; }
    [[nodiscard]] bool Cancelled() const { return connection_.Cancelled(); }

private:
    QString Fail();

    PrintServerConnection connection_;
    QString queue_;
    int jobId_ = 0;
    bool documentOpen_ = false;
    QString error_;
};

// Withdraws job id from queue, on a thread of its own that nobody waits
// for: asked until the server answers (a frozen or restarting server is
// asked again for a few minutes), so that a broken-off job does not stay
// in the queue.
void WithdrawJob(const QString& queue, int id);

}  // namespace platform
