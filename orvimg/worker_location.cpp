/*
 * Finds the worker's path from the file that this code itself was loaded from.
 */
#include "orvimg/worker_location.h"

#include "orvimg/file_path.h"
#include "orvimg/worker_protocol.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>

namespace orvimg {

std::string workerBesideLibrary()
{
    // The function's own address identifies the library, whichever program loaded it.
    Dl_info info {};
    if (::dladdr(reinterpret_cast<void*>(&workerBesideLibrary), &info) == 0 || !info.dli_fname)
        return {};
    char resolved[PATH_MAX];
    if (!::realpath(info.dli_fname, resolved))
        return {};
    return folderOf(resolved) + kWorkerFileName;
}

} // namespace orvimg
