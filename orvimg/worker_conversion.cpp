#include "orvimg/worker_conversion.h"

#include "orvimg/replacing_file.h"
#include "orvimg/temporary_folder.h"
#include "orvimg/worker_protocol.h"

#include <cstdio>
#include <unistd.h>

namespace orvimg {

bool convertInWorker(const std::string& worker, const char* source, const char* destination, QuarterTurn turn,
                     const WorkerLimits& limits)
{
    if (!source || !destination || !*source || !*destination)
        return false;
    // Decoding in this process is what the worker exists to avoid, so a
    // missing worker refuses every picture; the message tells why.
    if (worker.empty() || ::access(worker.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "orvimg: the picture worker \"%s\" is missing; pictures cannot be read\n",
                     worker.c_str());
        return false;
    }
    // This process owns the new file and the worker's temporary folder, so
    // that whatever becomes of the worker, the file is either moved into
    // place whole or removed, and the folder goes with anything in it.
    ReplacingFile file(destination);
    const TemporaryFolder temporary;
    if (!file.isOpen() || !temporary.isMade())
        return false;
    const WorkerCommand command {worker, {source, turnArgument(turn)},
                                 environmentWithTemporaryFolder(temporary.path())};
    return runLimitedWorker(command, file.descriptor(), kWorkerOutputDescriptor, limits) && file.commit();
}

} // namespace orvimg
