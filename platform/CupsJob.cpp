#include "platform/CupsJob.h"

#include <cups/cups.h>

#include <string>
#include <thread>

namespace platform {
namespace {

// A broken-off job is asked to be withdrawn this often, for this long: a
// server that was frozen or restarted answers again within it.
constexpr std::chrono::seconds WithdrawalRetry {2};
constexpr std::chrono::minutes WithdrawalPatience {5};
constexpr std::chrono::seconds WithdrawalSilence {5};

}  // namespace

CupsJob::CupsJob(int cancelDescriptor, std::chrono::milliseconds silence) : connection_(silence, cancelDescriptor)
{
}

CupsJob::~CupsJob()
{
    Cancel();
}

QString CupsJob::Fail()
{
    error_ = connection_.Failure();
    return error_;
}

QString CupsJob::Start(const QString& queue, const QString& title, const QList<JobOption>& options)
{
    queue_ = queue;
    // A connection of the job's own, so that a document cut short can be
    // abandoned by closing it without finishing the document, which would
    // print what came so far.
    if (!connection_.Open())
        return Fail();
    cups_option_t* cupsOptions = nullptr;
    int count = 0;
    for (const JobOption& option : options)
        count = cupsAddOption(option.name.toUtf8().constData(), option.value.toUtf8().constData(), count,
                              &cupsOptions);
    const QByteArray queueName = queue.toUtf8();
    connection_.BeginExchange();
    jobId_ = cupsCreateJob(connection_.Get(), queueName.constData(), title.toUtf8().constData(), count,
                           cupsOptions);
    cupsFreeOptions(count, cupsOptions);
    if (jobId_ <= 0) {
        jobId_ = 0;
        // A job the server made but could not tell of in time stays
        // unknown; the server ends an empty one by itself.
        return Fail();
    }
    connection_.BeginExchange();
    if (cupsStartDocument(connection_.Get(), queueName.constData(), jobId_, title.toUtf8().constData(),
                          CUPS_FORMAT_PDF, 1) != HTTP_STATUS_CONTINUE) {
        Fail();
        Cancel();
        return error_;
    }
    documentOpen_ = true;
    return QString();
}

bool CupsJob::Write(const char* data, qint64 size)
{
    if (!documentOpen_)
        return false;
    connection_.BeginExchange();
    if (cupsWriteRequestData(connection_.Get(), data, size_t(size)) != HTTP_STATUS_CONTINUE) {
        Fail();
        return false;
    }
    return true;
}

QString CupsJob::Finish()
{
    if (!documentOpen_)
        return error_.isEmpty() ? QStringLiteral("The job was not started.") : error_;
    documentOpen_ = false;
    connection_.BeginExchange();
    if (cupsFinishDocument(connection_.Get(), queue_.toUtf8().constData()) != IPP_STATUS_OK) {
        Fail();
        Cancel();
        return error_;
    }
    jobId_ = 0;
    connection_.Close();
    return QString();
}

void CupsJob::Cancel()
{
    // Closing the connection breaks off a document under way.
    connection_.Close();
    documentOpen_ = false;
    if (jobId_ > 0)
        WithdrawJob(queue_, jobId_);
    jobId_ = 0;
}

void WithdrawJob(const QString& queue, int id)
{
    std::thread([queue = queue.toStdString(), id] {
        const auto giveUp = std::chrono::steady_clock::now() + WithdrawalPatience;
        PrintServerConnection connection(WithdrawalSilence);
        while (true) {
            if (connection.Open()) {
                connection.BeginExchange();
                if (cupsCancelJob2(connection.Get(), queue.c_str(), id, 0) == IPP_STATUS_OK)
                    return;
                // A job already ended needs no withdrawing.
                const ipp_status_t status = cupsLastError();
                if (status == IPP_STATUS_ERROR_NOT_FOUND || status == IPP_STATUS_ERROR_NOT_POSSIBLE)
                    return;
            }
            if (std::chrono::steady_clock::now() + WithdrawalRetry > giveUp)
                return;
            std::this_thread::sleep_for(WithdrawalRetry);
        }
    }).detach();
}

}  // namespace platform
