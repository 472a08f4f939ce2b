/*
 * Streams one PDF document to a CUPS queue: Start creates the job and opens the document, Write
 * sends its bytes, and Finish closes it. A jobId_ above zero means there is a job for Cancel to
 * withdraw, and documentOpen_ means that bytes are accepted. The destructor relies on Cancel doing
 * nothing once both the connection and the id are cleared.
 */
#include "platform/CupsJob.h"

#include <cups/cups.h>

#include <vector>

namespace platform {

CupsJob::~CupsJob()
{
    Cancel();
}

QString CupsJob::LastError() const
{
    const char* text = cupsLastErrorString();
    return text && *text ? QString::fromUtf8(text) : QStringLiteral("The print system refused the job.");
}

QString CupsJob::Start(const QString& queue, const QString& title, const QList<JobOption>& options)
{
    queue_ = queue;
    cups_option_t* cupsOptions = nullptr;
    int count = 0;
    // cupsAddOption may move the array and returns its new length; a repeated name replaces the
    // earlier value, so the count does not grow for it.
    for (const JobOption& option : options)
        count = cupsAddOption(option.name.toUtf8().constData(), option.value.toUtf8().constData(), count,
                              &cupsOptions);
    const QByteArray queueName = queue.toUtf8();
    // A connection of the job's own, so that a document cut short can be
    // abandoned by closing it without finishing the document, which would
    // print what came so far.
    connection_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
    if (!connection_)
        return error_ = QStringLiteral("The print system cannot be reached.");
    jobId_ = cupsCreateJob(connection_, queueName.constData(), title.toUtf8().constData(), count,
                           cupsOptions);
    cupsFreeOptions(count, cupsOptions);
    if (jobId_ <= 0) {
        jobId_ = 0;
        return error_ = LastError();
    }
    if (cupsStartDocument(connection_, queueName.constData(), jobId_, title.toUtf8().constData(),
                          CUPS_FORMAT_PDF, 1) != HTTP_STATUS_CONTINUE) {
        // Read before Cancel, whose own request to CUPS could replace the last error text.
        error_ = LastError();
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
    if (cupsWriteRequestData(connection_, data, size_t(size)) != HTTP_STATUS_CONTINUE) {
        error_ = LastError();
        return false;
    }
    return true;
}

QString CupsJob::Finish()
{
    if (!documentOpen_)
        return error_.isEmpty() ? QStringLiteral("The job was not started.") : error_;
    documentOpen_ = false;
    if (cupsFinishDocument(connection_, queue_.toUtf8().constData()) != IPP_STATUS_OK) {
        error_ = LastError();
        Cancel();
        return error_;
    }
    // Clearing the id gives the job up to the queue; otherwise the destructor's Cancel would
    // withdraw a document that was just accepted.
    jobId_ = 0;
    httpClose(connection_);
    connection_ = nullptr;
    return QString();
}

void CupsJob::Cancel()
{
    // Closing the connection breaks off a document under way.
    if (connection_)
        httpClose(connection_);
    connection_ = nullptr;
    documentOpen_ = false;
    // The job's own connection is closed by now, so the request goes over the default one.
    if (jobId_ > 0)
        cupsCancelJob2(CUPS_HTTP_DEFAULT, queue_.toUtf8().constData(), jobId_, 0);
    jobId_ = 0;
}

}  // namespace platform
