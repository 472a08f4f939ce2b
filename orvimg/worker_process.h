// A helper program run as a child process under limits: a crash, a hang or
// a memory blow-up in it ends the child, never the caller.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace orvimg {

struct WorkerLimits {
    // Address space (RLIMIT_AS), which counts what threads and malloc
    // reserve, not only what is used. A 300-megapixel JPEG converts within
    // 0.5 GB of address space (0.8 GB when it must be turned; under 90 MB
    // resident, as libvips streams it), but a decoder that must hold such a
    // picture whole (an interlaced 16-bit PNG with transparency: 2.4 GB),
    // plus a thread stack and malloc arena per processor core on a large
    // machine, needs several times that. 6 GB allows for both, yet stops a
    // decompression bomb long before it takes the machine. Zero sets no
    // limit: a worker built with AddressSanitizer reserves terabytes of
    // address space for its shadow memory and could not start under one.
#ifdef __SANITIZE_ADDRESS__
    std::uint64_t addressSpaceBytes = 0;
#else
    std::uint64_t addressSpaceBytes = 6ull << 30;
#endif
    // Processor time (RLIMIT_CPU), all threads together: a guard should the
    // caller die without ending the child. A 300-megapixel JPEG that must
    // be turned takes some 40 s.
    std::chrono::seconds processorTime {180};
    // Wall-clock time without progress, after which the caller kills the
    // child: a decoder that spins on a damaged file holds its job about a
    // minute. Progress is output written or temporary files growing, so a
    // large picture that is really being read (a 300-megapixel JPEG takes
    // 20 s, up to a minute when it must be turned on a busy machine) never
    // meets it.
    std::chrono::milliseconds wallClock {60'000};
    // However much progress it makes, no worker runs longer than this.
    std::chrono::milliseconds longestRun {15 * 60'000};
};

struct WorkerCommand {
    std::string program;
    std::vector<std::string> arguments;    // argv[1] on
    std::vector<std::string> environment;  // NAME=value
    std::string temporaryFolder;           // watched for progress; may be empty
    // What a walled-in worker may read besides its libraries (its picture,
    // a colour profile); the temporary folder it may also write.
    std::vector<std::string> visiblePaths;
};

// An open file of the caller's and the descriptor it has in the child.
struct WorkerOutput {
    int descriptor = -1;
    int descriptorInChild = -1;
};

// How a worker ended.
struct WorkerEnd {
    bool exited = false;    // of itself, with exitStatus
    int exitStatus = -1;
    int signal = 0;         // the signal that ended it, when it did not exit
    bool timedOut = false;  // killed for running past the wall clock
    bool cancelled = false; // killed because the caller's cancel descriptor became readable
    [[nodiscard]] bool succeeded() const { return exited && exitStatus == 0; }
};

// Runs command and waits for it. A worker that serves requests
// (worker_server.h) is started once and forks a fresh process for each
// run, walled in namespaces of its own where the kernel allows; any other
// program is started for the run. Either way its standard input reads
// nothing, each
// output is open in it as its descriptorInChild (3 and up), every other
// inherited descriptor but standard output and error is closed, and limits
// hold. The worker leads a process group of its own, so that whatever it
// starts ends with it when it is killed: past the wall clock, or at once
// when the calling thread's cancel descriptor (watchForCancel) becomes
// readable.
[[nodiscard]] WorkerEnd runWorker(const WorkerCommand& command, const std::vector<WorkerOutput>& outputs,
                                  const WorkerLimits& limits);

// The same with one output; true when it ended of itself with status 0
// within the limits.
[[nodiscard]] bool runLimitedWorker(const WorkerCommand& command, int output, int outputDescriptorInChild,
                                    const WorkerLimits& limits);

// Makes the calling thread's workers watch descriptor (the read end of a
// pipe, say): once it is readable they are killed at once. -1 stops
// watching. The descriptor stays the caller's.
void watchForCancel(int descriptor);

} // namespace orvimg
