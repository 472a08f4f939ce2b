// A connection of the program's own to the print server, on which no wait
// lasts for good: each exchange ends once the server has been silent for
// its deadline, or at once when the cancel descriptor becomes readable.
// A frozen or vanished server is told in plain words.
#pragma once

#include <QString>

#include <chrono>

typedef struct _http_s http_t;

namespace platform {

class PrintServerConnection {
public:
    // cancelDescriptor: readable once the caller gives up (-1: never).
    explicit PrintServerConnection(std::chrono::milliseconds silence, int cancelDescriptor = -1);
    ~PrintServerConnection();
    PrintServerConnection(const PrintServerConnection&) = delete;
    PrintServerConnection& operator=(const PrintServerConnection&) = delete;

    // Connects (again) to the server CUPS_SERVER or the system names; false
    // when it cannot be reached.
    bool Open();
    // Ends the connection; a request under way on it is broken off.
    void Close();
    [[nodiscard]] http_t* Get() const { return connection_; }

    // Starts the deadline of the next exchange.
    void BeginExchange();
    [[nodiscard]] bool Cancelled() const { return cancelled_; }
    [[nodiscard]] bool TimedOut() const { return silent_; }
    // Why the last exchange failed, in the user's words: the server's
    // silence, a broken connection, or the print system's own reason.
    [[nodiscard]] QString Failure() const;

private:
    static int KeepWaiting(http_t* connection, void* self);

    std::chrono::milliseconds silence_;
    int cancelDescriptor_;
    std::chrono::steady_clock::time_point exchangeBegan_;
    bool cancelled_ = false;
    bool silent_ = false;
    http_t* connection_ = nullptr;
};

}  // namespace platform
