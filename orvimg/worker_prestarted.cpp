#include "orvimg/worker_prestarted.h"

#include "orvimg/worker_child.h"
#include "orvimg/worker_request.h"
#include "orvimg/worker_wait.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvimg {

namespace {

// How long a program has to greet as a server, and a run to be started:
// both take milliseconds, but a machine may be busy.
constexpr int kGreetingMilliseconds = 10'000;
constexpr int kStartMilliseconds = 30'000;

struct Server {
    bool asked = false;   // started once, whatever came of it
    bool serves = false;
    pid_t process = -1;
    int control = -1;
};

std::mutex serversLock;
std::map<std::string, Server>& servers()
{
    static std::map<std::string, Server> all;
    return all;
}

bool waitReadable(int descriptor, int milliseconds)
{
    pollfd ready {descriptor, POLLIN, 0};
    int count;
    while ((count = ::poll(&ready, 1, milliseconds)) < 0 && errno == EINTR) {
    }
    return count > 0;
}

void endServer(Server& server)
{
    if (server.process > 0) {
        ::kill(-server.process, SIGKILL);
        ::kill(server.process, SIGKILL);
        while (::waitpid(server.process, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    if (server.control >= 0)
        ::close(server.control);
    server.process = -1;
    server.control = -1;
}

// Starts program as a server. It has no death signal, since the thread
// that starts it may end long before the program: it ends when its
// control socket closes, as it does when this process ends however it
// ends.
void startServer(const std::string& program, const std::vector<std::string>& environment, Server& server)
{
    server.asked = true;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
        return;
    std::string room(kWorkerTitleRoom, ' ');
    std::vector<char*> argv {const_cast<char*>(program.c_str()), const_cast<char*>(kWorkerServeArgument),
                             room.data(), nullptr};
    std::vector<char*> envp;
    for (const std::string& variable : environment)
        envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);
    const int nullInput = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const WorkerOutput control {ends[1], kWorkerControlDescriptor};
    const pid_t process = nullInput >= 0 ? ::fork() : -1;
    if (process == 0) {
        ::setpgid(0, 0);
        if (placeWorkerDescriptors(nullInput, &control, 1))
            ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    if (nullInput >= 0)
        ::close(nullInput);
    ::close(ends[1]);
    server.process = process;
    server.control = ends[0];
    std::string greeting;
    std::vector<int> descriptors;
    server.serves = process > 0 && waitReadable(ends[0], kGreetingMilliseconds)
        && receiveMessage(ends[0], greeting, descriptors) && greeting == kWorkerServesGreeting;
    for (const int descriptor : descriptors)
        ::close(descriptor);
    if (!server.serves)
        endServer(server);
}

// A script is never a server: only the worker itself (or a stand-in built
// from its code) can be, and a script asked to serve would simply run.
bool isScript(const std::string& program)
{
    char start[2] = {};
    const int file = ::open(program.c_str(), O_RDONLY | O_CLOEXEC);
    const bool script = file >= 0 && ::read(file, start, sizeof start) == 2 && start[0] == '#' && start[1] == '!';
    if (file >= 0)
        ::close(file);
    return script;
}

// The control socket of program's server, started when it is not running;
// -1 when the program does not serve. restart ends a server that no longer
// takes requests first.
int controlOf(const std::string& program, const std::vector<std::string>& environment, bool restart)
{
    const std::lock_guard<std::mutex> lock(serversLock);
    Server& server = servers()[program];
    if (server.asked && !server.serves)
        return -1;
    if (restart && server.serves)
        endServer(server);
    if (server.control < 0 && !server.asked && isScript(program))
        server.asked = true;
    else if (server.control < 0)
        startServer(program, environment, server);
    return server.control;
}

// The run's wait status from its socket, once the server has told it.
bool endOf(int socket, int& status)
{
    std::string message;
    std::vector<int> descriptors;
    const bool received = receiveMessage(socket, message, descriptors);
    for (const int descriptor : descriptors)
        ::close(descriptor);
    const std::string prefix = std::string(kRunEnded) + ' ';
    status = received && message.rfind(prefix, 0) == 0 ? std::atoi(message.c_str() + prefix.size()) : -1;
    return true;
}

} // namespace

std::optional<WorkerEnd> runInPreStartedWorker(const WorkerCommand& command,
                                               const std::vector<WorkerOutput>& outputs,
                                               const WorkerLimits& limits)
{
    WorkerRequest request;
    request.arguments.push_back(command.program);
    request.arguments.insert(request.arguments.end(), command.arguments.begin(), command.arguments.end());
    request.environment = command.environment;
    request.visiblePaths = command.visiblePaths;
    request.writableFolder = command.temporaryFolder;
    request.limits = limits;
    std::vector<int> descriptors {-1};
    for (const WorkerOutput& output : outputs) {
        request.descriptorsInChild.push_back(output.descriptorInChild);
        descriptors.push_back(output.descriptor);
    }
    const std::string bytes = encodeRequest(request);
    if (bytes.size() > kMostRequestBytes || descriptors.size() > kMostRequestDescriptors)
        return std::nullopt;

    int runEnds[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, runEnds) != 0)
        return std::nullopt;
    descriptors[0] = runEnds[1];
    // A server that has died (killed from outside, say) is started again once.
    bool sent = false;
    bool serves = true;
    for (int attempt = 0; attempt < 2 && !sent && serves; ++attempt) {
        const int control = controlOf(command.program, command.environment, attempt > 0);
        serves = control >= 0;
        sent = serves && sendMessage(control, bytes, descriptors.data(), descriptors.size());
    }
    ::close(runEnds[1]);
    const int socket = runEnds[0];
    std::string started;
    std::vector<int> handles;
    if (!sent || !waitReadable(socket, kStartMilliseconds) || !receiveMessage(socket, started, handles)
        || started != kRunStarted || handles.size() != 1) {
        for (const int handle : handles)
            ::close(handle);
        ::close(socket);
        if (!serves)
            return std::nullopt;
        return WorkerEnd {};
    }
    const int handle = handles[0];
    WatchedRun run;
    run.readableAtEnd = socket;
    run.ended = [socket](int& status) { return waitReadable(socket, 0) && endOf(socket, status); };
    run.kill = [socket, handle] {
        ::syscall(SYS_pidfd_send_signal, handle, SIGKILL, nullptr, 0);
        int status = -1;
        if (waitReadable(socket, kStartMilliseconds))
            endOf(socket, status);
        return status;
    };
    const WorkerEnd end = waitForRun(run, limits, outputs, command.temporaryFolder);
    ::close(handle);
    ::close(socket);
    return end;
}

} // namespace orvimg
