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

// How long a program has to greet as a server: milliseconds, but a
// machine may be busy.
constexpr int kGreetingMilliseconds = 10'000;
// How long a killed run may take the server to tell its end.
constexpr int kEndMilliseconds = 10'000;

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

// What the server says of one run: first the run's process descriptor,
// then its end.
struct RunAnswers {
    int socket;
    int handle = -1;

    explicit RunAnswers(int socket) : socket(socket) {}
    RunAnswers(const RunAnswers&) = delete;
    RunAnswers& operator=(const RunAnswers&) = delete;
    ~RunAnswers()
    {
        if (handle >= 0)
            ::close(handle);
        ::close(socket);
    }

    // Takes what the server has said so far; true, with the run's wait
    // status (-1 when the server could not tell it), once the run has ended.
    bool ended(int& status)
    {
        while (waitReadable(socket, 0)) {
            std::string message;
            std::vector<int> descriptors;
            if (!receiveMessage(socket, message, descriptors)) {
                status = -1;
                return true;
            }
            if (message == kRunStarted && descriptors.size() == 1 && handle < 0) {
                handle = descriptors[0];
                continue;
            }
            for (const int descriptor : descriptors)
                ::close(descriptor);
            const std::string prefix = std::string(kRunEnded) + ' ';
            status = message.rfind(prefix, 0) == 0 ? std::atoi(message.c_str() + prefix.size()) : -1;
            return true;
        }
        return false;
    }

    // Kills the run and waits for the server to tell its end. Before the
    // run's descriptor has come, the socket's closing gives it up: the
    // server kills it as soon as it sees that.
    int kill()
    {
        if (handle < 0) {
            ::shutdown(socket, SHUT_RDWR);
            return -1;
        }
        ::syscall(SYS_pidfd_send_signal, handle, SIGKILL, nullptr, 0);
        int status = -1;
        while (waitReadable(socket, kEndMilliseconds))
            if (ended(status))
                break;
        return status;
    }
};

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
    if (!sent) {
        ::close(runEnds[0]);
        if (!serves)
            return std::nullopt;
        return WorkerEnd {};
    }
    RunAnswers answers(runEnds[0]);
    WatchedRun run;
    run.readableAtEnd = answers.socket;
    run.ended = [&answers](int& status) { return answers.ended(status); };
    run.kill = [&answers] { return answers.kill(); };
    return waitForRun(run, limits, outputs, command.temporaryFolder);
}

} // namespace orvimg
