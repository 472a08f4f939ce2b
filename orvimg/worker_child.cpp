/*
 * Prepares a freshly forked child to become the worker, with plain system calls and an array on
 * the stack. One function bounds memory, processor time and core files and unblocks signals; the
 * other rebuilds the descriptor table in three passes: copy the outputs high, drop them onto their
 * final numbers, close the rest.
 */
#include "orvimg/worker_child.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace orvimg {

namespace {

void setLimit(int resource, rlim_t value)
{
    const rlimit limit {value, value};
    ::setrlimit(resource, &limit);
}

} // namespace

void applyWorkerLimits(const WorkerLimits& limits)
{
    if (limits.addressSpaceBytes > 0)
        setLimit(RLIMIT_AS, limits.addressSpaceBytes);
    const rlimit processor {static_cast<rlim_t>(limits.processorTime.count()),
                            static_cast<rlim_t>(limits.processorTime.count()) + 1};
    ::setrlimit(RLIMIT_CPU, &processor);
    // A decoder crashing on a hostile file is expected; no core file.
    setLimit(RLIMIT_CORE, 0);
    // The signal mask survives fork and exec, so a SIGXCPU blocked in the parent's thread would
    // stay pending in the worker instead of ending it.
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

bool placeWorkerDescriptors(int nullInput, const WorkerOutput* outputs, std::size_t outputCount)
{
    int highest = STDERR_FILENO;
    for (std::size_t i = 0; i < outputCount; ++i)
        highest = std::max(highest, outputs[i].descriptorInChild);
    // Out of the way first, so that the moves below cannot overwrite one.
    int moved[kMostWorkerOutputs];
    if (outputCount > kMostWorkerOutputs || ::dup2(nullInput, STDIN_FILENO) < 0)
        return false;
    for (std::size_t i = 0; i < outputCount; ++i) {
        // Each copy lands above highest, so the dup2 below never gets two equal numbers; with
        // equal ones it would do nothing and leave a close-on-exec flag set.
        moved[i] = ::fcntl(outputs[i].descriptor, F_DUPFD, highest + 1 + static_cast<int>(i));
        if (moved[i] < 0)
            return false;
    }
    for (std::size_t i = 0; i < outputCount; ++i)
        if (::dup2(moved[i], outputs[i].descriptorInChild) < 0)
            return false;
    // Where close_range fails, as on kernels without it, the numbers up to the soft limit are
    // closed one by one.
    if (::close_range(highest + 1, ~0u, 0) != 0) {
        rlimit files {};
        ::getrlimit(RLIMIT_NOFILE, &files);
        for (rlim_t descriptor = highest + 1; descriptor < files.rlim_cur; ++descriptor)
            ::close(static_cast<int>(descriptor));
    }
    // With outputs at 3 and 5, highest is 5 and this closes 4.
    for (int descriptor = STDERR_FILENO + 1; descriptor < highest; ++descriptor) {
        bool isOutput = false;
        for (std::size_t i = 0; i < outputCount; ++i)
            isOutput = isOutput || outputs[i].descriptorInChild == descriptor;
        if (!isOutput)
            ::close(descriptor);
    }
    return true;
}

} // namespace orvimg
