/*
 * Both functions ask the system afresh on each call, keep no state, and return a fallback instead
 * of reporting an error.
 */
#include "platform/UsableCores.h"

#include <QFile>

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
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
    return std::max(1, int(std::thread::hardware_concurrency()));
}

qint64 AvailableMemory()
{
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly))
        return 0;
    for (QByteArray line = meminfo.readLine(); !line.isEmpty(); line = meminfo.readLine())
        if (line.startsWith("MemAvailable:")) {
            bool read = false;
            // Past the 13-character label, "   8000 kB" trims and splits to 8000, giving 8192000
            // bytes.
            const qint64 kilobytes = line.mid(13).trimmed().split(' ').value(0).toLongLong(&read);
            return read ? kilobytes * 1024 : 0;
        }
    return 0;
}

}  // namespace platform
