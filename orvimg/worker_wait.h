// How the library waits for a run of a worker, whether it started the
// process itself or the pre-started worker started it on its behalf.
#pragma once

#include "orvimg/worker_process.h"

#include <functional>
#include <string>
#include <vector>

namespace orvimg {

struct WatchedRun {
    // Readable once the run may have ended; -1 to look often instead.
    int readableAtEnd = -1;
    // True, with the run's wait status (-1 when it cannot be told), once
    // it has ended.
    std::function<bool(int& status)> ended;
    // Kills the run and waits for it; its wait status.
    std::function<int()> kill;
};

// Waits for the run to end, killing it once it has made no progress for
// the wall clock (or has run its longest), or the calling thread's cancel
// descriptor is readable; how it ended.
[[nodiscard]] WorkerEnd waitForRun(const WatchedRun& run, const WorkerLimits& limits,
                                   const std::vector<WorkerOutput>& outputs, const std::string& temporaryFolder);

} // namespace orvimg
