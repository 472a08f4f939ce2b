/*
 * Keeps a CUPS connection whose waits can be cut short. While CUPS waits on the server it calls
 * KeepWaiting about every 0.1 s, which checks the cancel descriptor and the time since
 * BeginExchange, and flags why it gave up. Failure words those flags or the connection's own
 * error, so it must be asked before the next BeginExchange or Close.
 */
#include "platform/PrintServerConnection.h"

#include <cups/cups.h>

#include <cerrno>
#include <cstring>
#include <poll.h>

namespace platform {
namespace {

// How often a wait on the server looks at the cancel descriptor and the
// clock.
constexpr double PollSeconds = 0.1;

bool IsReadable(int descriptor)
{
    if (descriptor < 0)
        return false;
    pollfd watched {descriptor, POLLIN, 0};
    // A timeout of 0 looks without waiting. A hang-up counts too, so closing a pipe's writing end
    // also cancels.
    return ::poll(&watched, 1, 0) > 0;
}

}  // namespace

PrintServerConnection::PrintServerConnection(std::chrono::milliseconds silence, int cancelDescriptor)
    : silence_(silence), cancelDescriptor_(cancelDescriptor), exchangeBegan_(std::chrono::steady_clock::now())
{
}

PrintServerConnection::~PrintServerConnection() { Close(); }

bool PrintServerConnection::Open()
{
    Close();
    BeginExchange();
    // Connecting to a server that does not listen ends within the deadline;
    // one that listens and is frozen is connected by the system alone.
    connection_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                               int(silence_.count()), nullptr);
    if (!connection_)
        return false;
    httpSetTimeout(connection_, PollSeconds, &PrintServerConnection::KeepWaiting, this);
    return true;
}

void PrintServerConnection::Close()
{
    if (connection_)
        httpClose(connection_);
    connection_ = nullptr;
}

void PrintServerConnection::BeginExchange()
{
    exchangeBegan_ = std::chrono::steady_clock::now();
    // cancelled_ stays set: a cancel outlasts this exchange and any reopening.
    silent_ = false;
}

int PrintServerConnection::KeepWaiting(http_t*, void* self)
{
    auto* connection = static_cast<PrintServerConnection*>(self);
    if (IsReadable(connection->cancelDescriptor_)) {
        connection->cancelled_ = true;
        return 0;
    }
    // Measured from BeginExchange, not from the last data received, so each exchange needs its own
    // call. Returning 0 makes CUPS give up the wait.
    if (std::chrono::steady_clock::now() - connection->exchangeBegan_ >= connection->silence_) {
        connection->silent_ = true;
        return 0;
    }
    return 1;
}

QString PrintServerConnection::Failure() const
{
    if (cancelled_)
        return QStringLiteral("The job was cancelled.");
    // The seconds are rounded up: 1500 ms gives (1500 + 999) / 1000 = 2.
    if (silent_ || (connection_ && httpError(connection_) == ETIMEDOUT))
        return QStringLiteral("The print server has not answered for %1 seconds.")
            .arg((silence_.count() + 999) / 1000);
    if (!connection_)
        return QStringLiteral("The print server cannot be reached.");
    const int error = httpError(connection_);
    if (error == EPIPE || error == ECONNRESET || error == ENOTCONN)
        return QStringLiteral("The print server broke off the connection (it may have been stopped).");
    const char* text = cupsLastErrorString();
    // The bare system text for EPIPE is passed over for the general sentence below.
    if (text && *text && std::strcmp(text, std::strerror(EPIPE)) != 0)
        return QString::fromUtf8(text);
    return QStringLiteral("The print system refused the job.");
}

}  // namespace platform
