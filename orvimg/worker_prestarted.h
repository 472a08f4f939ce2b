// The library's side of the pre-started worker (worker_server.h): one per
// worker program, started on first use and shared by every thread, each
// run a fresh process that it forks on request.
#pragma once

#include "orvimg/worker_process.h"

#include <optional>
#include <vector>

namespace orvimg {

// Runs command in the pre-started worker of command.program; nothing when
// that program does not serve requests (a stand-in, say) or its server
// cannot be started, and then the caller starts the program itself.
[[nodiscard]] std::optional<WorkerEnd> runInPreStartedWorker(const WorkerCommand& command,
                                                             const std::vector<WorkerOutput>& outputs,
                                                             const WorkerLimits& limits);

} // namespace orvimg
