#include "orvimg/worker_server.h"

#include "orvimg/worker_child.h"
#include "orvimg/worker_namespaces.h"
#include "orvimg/worker_request.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace orvimg {

namespace {

WallsAround walls;

// A run under way: the process, a descriptor of it, and the socket that
// gets its end.
struct Run {
    pid_t process;
    int handle;
    int socket;
};

std::vector<char*> textArray(std::vector<std::string>& texts)
{
    std::vector<char*> array;
    for (std::string& text : texts)
        array.push_back(text.data());
    array.push_back(nullptr);
    return array;
}

struct Title {
    char* area = nullptr;
    std::size_t length = 0;
};

// The run's arguments where the system looks for the process's command
// line, cut to fit.
void retitle(const Title& title, const std::vector<std::string>& arguments)
{
    if (!title.area || title.length == 0)
        return;
    std::size_t at = 0;
    for (const std::string& argument : arguments) {
        const std::size_t length = std::min(argument.size(), title.length - 1 - at);
        std::memcpy(title.area + at, argument.data(), length);
        at += length;
        title.area[at++] = '\0';
        if (at >= title.length - 1)
            break;
    }
    std::memset(title.area + at, 0, title.length - at);
}

[[noreturn]] void runOne(WorkerRequest& request, const std::vector<int>& descriptors, int nullInput,
                         WorkerMain workerMain, pid_t server, const Title& title, bool namespaces)
{
    // Ends with the server, which ends with the library.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // In the runs' PID namespace the server, outside it, shows as 0; had
    // it died already, the namespace's first process would show instead.
    const pid_t parent = ::getppid();
    if (parent != server && parent != 0)
        ::_exit(127);
    ::setpgid(0, 0);
    retitle(title, request.arguments);
    applyWorkerLimits(request.limits);
    WorkerOutput outputs[kMostWorkerOutputs];
    const std::size_t outputCount = std::min(request.descriptorsInChild.size(), kMostWorkerOutputs);
    for (std::size_t i = 0; i < outputCount; ++i)
        outputs[i] = {descriptors[1 + i], request.descriptorsInChild[i]};
    if (descriptors.size() != 1 + request.descriptorsInChild.size()
        || !placeWorkerDescriptors(nullInput, outputs, outputCount))
        ::_exit(127);
    walls.namespaces = namespaces && enterOwnNamespaces();
    if (walls.namespaces && !enterOwnRoot({request.visiblePaths, request.writableFolder}))
        ::_exit(127);
    std::vector<char*> argv = textArray(request.arguments);
    std::vector<char*> envp = textArray(request.environment);
    environ = envp.data();
    const int status = workerMain(static_cast<int>(argv.size()) - 1, argv.data());
    std::fflush(nullptr);
    ::_exit(status);
}

void closeAll(const std::vector<int>& descriptors)
{
    for (const int descriptor : descriptors)
        ::close(descriptor);
}

// Starts the run a request asks for; descriptors are the run's socket and
// its outputs, all closed here once the run has its copies.
void startRun(const std::string& bytes, const std::vector<int>& descriptors, int nullInput,
              WorkerMain workerMain, const Title& title, bool namespaces, std::vector<Run>& runs)
{
    std::optional<WorkerRequest> request = decodeRequest(bytes);
    if (!request || descriptors.empty()) {
        closeAll(descriptors);
        return;
    }
    const pid_t server = ::getpid();
    const pid_t process = ::fork();
    if (process == 0)
        runOne(*request, descriptors, nullInput, workerMain, server, title, namespaces);
    const int socket = descriptors[0];
    closeAll({descriptors.begin() + 1, descriptors.end()});
    const int handle = process > 0 ? static_cast<int>(::syscall(SYS_pidfd_open, process, 0)) : -1;
    if (handle < 0 || !sendMessage(socket, kRunStarted, &handle, 1)) {
        if (process > 0) {
            ::kill(process, SIGKILL);
            ::waitpid(process, nullptr, 0);
        }
        if (handle >= 0)
            ::close(handle);
        ::close(socket);
        return;
    }
    runs.push_back({process, handle, socket});
}

// Reaps the run and tells its socket how it ended.
void finish(const Run& run)
{
    int status = -1;
    while (::waitpid(run.process, &status, 0) < 0 && errno == EINTR) {
    }
    (void)sendMessage(run.socket, std::string(kRunEnded) + ' ' + std::to_string(status), nullptr, 0);
    ::close(run.socket);
    ::close(run.handle);
}

} // namespace

const WallsAround& wallsOfThisRun() { return walls; }

std::optional<int> serveWhenAsked(int argc, char** argv, WorkerMain workerMain, void (*prepare)())
{
    if (argc != 3 || std::strcmp(argv[1], kWorkerServeArgument) != 0)
        return std::nullopt;
    // The arguments lie one after the other; the room ends the last.
    const std::size_t titleLength = std::size_t(argv[2] + std::strlen(argv[2]) - argv[0]) + 1;
    return serveWorkerRequests(kWorkerControlDescriptor, workerMain, prepare, argv[0], titleLength);
}

int serveWorkerRequests(int control, WorkerMain workerMain, void (*prepare)(), char* titleArea,
                        std::size_t titleLength)
{
    const Title title {titleArea, titleLength};
    const int nullInput = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (nullInput < 0 || !sendMessage(control, kWorkerServesGreeting, nullptr, 0))
        return 1;
    const bool namespaces = enterServerNamespaces();
    if (prepare)
        prepare();
    std::vector<Run> runs;
    for (;;) {
        std::vector<pollfd> waiting {{control, POLLIN, 0}};
        for (const Run& run : runs) {
            waiting.push_back({run.handle, POLLIN, 0});
            // The library's end closed: it gave the run up.
            waiting.push_back({run.socket, 0, 0});
        }
        if (::poll(waiting.data(), waiting.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (std::size_t i = runs.size(); i-- > 0;) {
            const pollfd& ended = waiting[1 + 2 * i];
            const pollfd& givenUp = waiting[2 + 2 * i];
            if (givenUp.revents & (POLLHUP | POLLERR))
                ::kill(runs[i].process, SIGKILL);
            if (ended.revents || (givenUp.revents & (POLLHUP | POLLERR))) {
                finish(runs[i]);
                runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        if (waiting[0].revents & POLLIN) {
            std::string bytes;
            std::vector<int> descriptors;
            if (!receiveMessage(control, bytes, descriptors)) {
                closeAll(descriptors);
                break;
            }
            startRun(bytes, descriptors, nullInput, workerMain, title, namespaces, runs);
        } else if (waiting[0].revents & (POLLHUP | POLLERR)) {
            break;
        }
    }
    // The library has gone: nothing is left running for it.
    for (const Run& run : runs) {
        ::kill(run.process, SIGKILL);
        finish(run);
    }
    return 0;
}

} // namespace orvimg
