// What every worker process sets up for itself before the worker starts:
// its limits and its descriptors. Both run between fork and the worker's
// start, in a child of a process that may have other threads: only
// async-signal-safe calls, no allocation.
#pragma once

#include "orvimg/worker_process.h"

#include <cstddef>

namespace orvimg {

// The memory, processor and core-file limits of limits; SIGXCPU at the
// processor limit ends the worker, SIGKILL a second later should it not.
void applyWorkerLimits(const WorkerLimits& limits);

// Standard input reads nullInput, each output is open as its
// descriptorInChild (3 and up), and every other descriptor but standard
// output and error is closed. At most kMostWorkerOutputs outputs; false
// when they cannot be placed.
inline constexpr std::size_t kMostWorkerOutputs = 8;
[[nodiscard]] bool placeWorkerDescriptors(int nullInput, const WorkerOutput* outputs, std::size_t outputCount);

} // namespace orvimg
