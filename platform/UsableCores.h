// What this process may use of the machine: the cores of its affinity mask
// (taskset), not the machine's count, and the memory the system can give.
#pragma once

#include <QtGlobal>

namespace platform {

[[nodiscard]] int UsableCores();

// What the system can give without swapping, in bytes: the kernel's
// MemAvailable, counted with the page cache it may drop; 0 when unknown.
[[nodiscard]] qint64 AvailableMemory();

}  // namespace platform
