#include "platform/UsableCores.h"

#include <algorithm>
#include <thread>

#include <sched.h>

namespace platform {

int UsableCores()
{
    cpu_set_t usable;
    CPU_ZERO(&usable);
    if (::sched_getaffinity(0, sizeof usable, &usable) == 0)
        return std::max(1, CPU_COUNT(&usable));
    return std::max(1, int(std::thread::hardware_concurrency()));
}

}  // namespace platform
