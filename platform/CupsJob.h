// One print job handed to the print system as it is written: the document
// goes to the queue while it is made, so no copy of it waits on disk.
#pragma once

#include <QList>
#include <QString>

typedef struct _http_s http_t;

namespace platform {

struct JobOption {
    QString name;
    QString value;
    friend bool operator==(const JobOption&, const JobOption&) = default;
};

class CupsJob {
public:
    CupsJob() = default;
    // A job started and not finished is cancelled.
    ~CupsJob();
    CupsJob(const CupsJob&) = delete;
    CupsJob& operator=(const CupsJob&) = delete;

    // Creates the job on the queue and starts its one PDF document. An empty
    // text when the queue took it, otherwise the print system's refusal.
    [[nodiscard]] QString Start(const QString& queue, const QString& title, const QList<JobOption>& options);
    // Sends the next bytes of the document; false when the print system
    // would not take them (then ErrorString tells why).
    bool Write(const char* data, qint64 size);
    // Ends the document, which lets the queue print it. An empty text when
    // the queue took it, otherwise the print system's refusal.
    [[nodiscard]] QString Finish();
    // Withdraws the job from the queue.
    void Cancel();

    [[nodiscard]] QString ErrorString() const { return error_; }
    [[nodiscard]] int JobId() const { return jobId_; }

private:
    QString LastError() const;

    QString queue_;
    http_t* connection_ = nullptr;
    int jobId_ = 0;
    bool documentOpen_ = false;
    QString error_;
};

}  // namespace platform
