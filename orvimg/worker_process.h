// A helper program run as a child process under limits: a crash, a hang or
// a memory blow-up in it ends the child, never the caller.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace orvimg {

struct WorkerLimits {
    // Address space (RLIMIT_AS). A 300-megapixel picture converts in well
    // under 2 GB of address space (a JPEG measured 1.5 GB, peak resident
    // 1.0 GB); 6 GB leaves room for libvips' threads and malloc's per-thread
    // arenas on machines with many cores, yet stops a decompression bomb
    // long before it takes the machine.
    std::uint64_t addressSpaceBytes = 6ull << 30;
    // Processor time (RLIMIT_CPU), all threads together: a guard should the
    // caller die without ending the child. A 300-megapixel JPEG takes some
    // 10 s of processor time.
    std::chrono::seconds processorTime {180};
    // Wall-clock time, enforced by the caller, which kills the child then.
    std::chrono::milliseconds wallClock {60'000};
};

struct WorkerCommand {
    std::string program;
    std::vector<std::string> arguments;    // argv[1] on
    std::vector<std::string> environment;  // NAME=value
};

// Runs command and waits for it: its standard input reads nothing, output
// is open in it as descriptor outputDescriptorInChild, every other
// inherited descriptor but standard output and error is closed, and limits
// hold. True when it ended of itself with status 0 within the limits.
[[nodiscard]] bool runLimitedWorker(const WorkerCommand& command, int output, int outputDescriptorInChild,
                                    const WorkerLimits& limits);

} // namespace orvimg
