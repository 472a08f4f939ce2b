#include "orvimg/worker_process.h"

#include "orvimg/worker_child.h"
#include "orvimg/worker_prestarted.h"
#include "orvimg/worker_wait.h"

#include <algorithm>
#include <functional>
#include <dirent.h>
#include <sys/stat.h>
#include <optional>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace orvimg {

namespace {

thread_local int cancelDescriptor = -1;

bool readable(int descriptor)
{
    pollfd ready {descriptor, POLLIN, 0};
    return ::poll(&ready, 1, 0) > 0 && (ready.revents & (POLLIN | POLLHUP)) != 0;
}

// A measure of how much the worker has written to its outputs and its
// temporary files: it grows while the worker makes progress. Both sizes
// count, since an output sized up front only gains blocks as rows land,
// and a small file only gains bytes.
long long writtenSoFar(const std::vector<WorkerOutput>& outputs, const std::string& temporaryFolder)
{
    long long total = 0;
    struct stat about {};
    for (const WorkerOutput& output : outputs)
        if (::fstat(output.descriptor, &about) == 0)
            total += about.st_size + about.st_blocks;
    if (DIR* folder = temporaryFolder.empty() ? nullptr : ::opendir(temporaryFolder.c_str())) {
        while (const dirent* entry = ::readdir(folder))
            if (::fstatat(::dirfd(folder), entry->d_name, &about, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(about.st_mode))
                total += about.st_size + about.st_blocks;
        ::closedir(folder);
    }
    return total;
}

// Ends the child's whole process group, then reaps the child.
int killGroup(pid_t child)
{
    ::kill(-child, SIGKILL);
    ::kill(child, SIGKILL);
    int status = -1;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// Runs in the child between fork and exec: the caller may have other
// threads, so only async-signal-safe calls, and no allocation.
[[noreturn]] void becomeWorker(const char* program, char* const* argv, char* const* envp, int nullInput,
                               const WorkerOutput* outputs, std::size_t outputCount, const WorkerLimits& limits,
                               pid_t parent)
{
    // Killed should the caller die; the signal comes when the thread that
    // forked ends, and that thread waits for the child to the end.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent)
        ::_exit(127);
    // A group of its own: killing the group ends whatever a decoder started.
    ::setpgid(0, 0);
    applyWorkerLimits(limits);
    if (!placeWorkerDescriptors(nullInput, outputs, outputCount))
        ::_exit(127);
    ::execve(program, argv, envp);
    ::_exit(127);
}

// The texts as the NULL-terminated array that exec takes; they must outlive
// it.
std::vector<char*> textArray(const std::vector<std::string>& texts)
{
    std::vector<char*> array;
    for (const std::string& text : texts)
        array.push_back(const_cast<char*>(text.c_str()));
    array.push_back(nullptr);
    return array;
}

// Starts the program itself and waits for it: for programs that do not
// serve requests (worker_server.h).
WorkerEnd runStartedWorker(const WorkerCommand& command, const std::vector<WorkerOutput>& outputs,
                           const WorkerLimits& limits)
{
    // Everything the child needs is made before fork.
    std::vector<std::string> programAndArguments {command.program};
    programAndArguments.insert(programAndArguments.end(), command.arguments.begin(), command.arguments.end());
    const std::vector<char*> argv = textArray(programAndArguments);
    const std::vector<char*> envp = textArray(command.environment);
    const int nullInput = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (nullInput < 0)
        return {};
    const pid_t parent = ::getpid();

    const pid_t child = ::fork();
    if (child == 0)
        becomeWorker(command.program.c_str(), argv.data(), envp.data(), nullInput, outputs.data(), outputs.size(),
                     limits, parent);
    ::close(nullInput);
    if (child < 0)
        return {};
    // Also here, so that the group exists whichever side runs first.
    ::setpgid(child, child);
    // Through syscall(): Debian 12's <sys/pidfd.h> lacks extern "C".
    const int handle = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    WatchedRun run;
    run.readableAtEnd = handle;
    run.ended = [child](int& status) {
        int reported = 0;
        const pid_t ended = ::waitpid(child, &reported, WNOHANG);
        if (ended == child)
            status = reported;
        return ended == child || (ended < 0 && errno != EINTR);
    };
    run.kill = [child] { return killGroup(child); };
    const WorkerEnd end = waitForRun(run, limits, outputs, command.temporaryFolder);
    if (handle >= 0)
        ::close(handle);
    return end;
}

} // namespace

WorkerEnd waitForRun(const WatchedRun& run, const WorkerLimits& limits, const std::vector<WorkerOutput>& outputs,
                     const std::string& temporaryFolder)
{
    using namespace std::chrono;
    WorkerEnd end;
    const auto started = steady_clock::now();
    auto deadline = started + limits.wallClock;
    const auto last = started + limits.longestRun;
    long long written = writtenSoFar(outputs, temporaryFolder);
    // Not an exit status: what a run that cannot be waited for counts as.
    int status = -1;
    for (;;) {
        if (run.ended(status))
            break;
        if (cancelDescriptor >= 0 && readable(cancelDescriptor)) {
            end.cancelled = true;
            status = run.kill();
            break;
        }
        const long long nowWritten = writtenSoFar(outputs, temporaryFolder);
        if (nowWritten != written) {
            written = nowWritten;
            deadline = std::min(last, steady_clock::now() + limits.wallClock);
        }
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now());
        if (left.count() <= 0) {
            end.timedOut = true;
            status = run.kill();
            break;
        }
        if (run.readableAtEnd >= 0) {
            pollfd ready[2] {{run.readableAtEnd, POLLIN, 0}, {cancelDescriptor, POLLIN, 0}};
            ::poll(ready, cancelDescriptor >= 0 ? 2 : 1,
                   static_cast<int>(std::min<milliseconds::rep>(left.count(), 1000)));
        } else {
            // Kernels before 5.3 have no process descriptors: look often.
            const timespec pause {0, 5'000'000};
            ::nanosleep(&pause, nullptr);
        }
    }
    end.exited = status != -1 && WIFEXITED(status);
    end.exitStatus = end.exited ? WEXITSTATUS(status) : -1;
    end.signal = status != -1 && WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return end;
}

WorkerEnd runWorker(const WorkerCommand& command, const std::vector<WorkerOutput>& outputs,
                    const WorkerLimits& limits)
{
    if (std::optional<WorkerEnd> end = runInPreStartedWorker(command, outputs, limits))
        return *end;
    return runStartedWorker(command, outputs, limits);
}

void watchForCancel(int descriptor) { cancelDescriptor = descriptor; }

bool runLimitedWorker(const WorkerCommand& command, int output, int outputDescriptorInChild,
                      const WorkerLimits& limits)
{
    return runWorker(command, {WorkerOutput {output, outputDescriptorInChild}}, limits).succeeded();
}

} // namespace orvimg
