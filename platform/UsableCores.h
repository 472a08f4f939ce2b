// How many cores this process may run on: its affinity mask (taskset), not
// the machine's count.
#pragma once

namespace platform {

[[nodiscard]] int UsableCores();

}  // namespace platform
