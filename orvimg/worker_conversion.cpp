#include "orvimg/worker_conversion.h"

#include "orvimg/replacing_file.h"
#include "orvimg/temporary_folder.h"
#include "orvimg/worker_protocol.h"

#include <csignal>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace orvimg {

namespace {

WorkerConversion refusalOf(const WorkerEnd& end)
{
    if (end.cancelled)
        return WorkerConversion::Cancelled;
    if (end.timedOut || end.signal == SIGXCPU)
        return WorkerConversion::TooSlow;
    if (end.exited)
        return end.exitStatus == kWorkerTooLarge  ? WorkerConversion::TooLarge
               : end.exitStatus == kWorkerDiskFull ? WorkerConversion::DiskFull
                                                   : WorkerConversion::Unreadable;
    return WorkerConversion::ReaderFailed;
}

} // namespace

WorkerConversion convertWithWorker(const std::string& worker, const char* source, const char* destination,
                                   QuarterTurn turn, const ScreenCopyRequest* screen, const WorkerLimits& limits)
{
    if (!source || !destination || !*source || !*destination)
        return WorkerConversion::Unreadable;
    if (screen && (!screen->destination || !*screen->destination || screen->limit <= 0))
        return WorkerConversion::NotWritten;
    // Decoding in this process is what the worker exists to avoid, so a
    // missing worker refuses every picture; the message tells why.
    if (worker.empty() || ::access(worker.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "orvimg: the picture worker \"%s\" is missing; pictures cannot be read\n",
                     worker.c_str());
        return WorkerConversion::NotWritten;
    }
    // This process owns the new files and the worker's temporary folder, so
    // that whatever becomes of the worker, the files are either moved into
    // place whole or removed, and the folder goes with anything in it.
    ReplacingFile file(destination);
    std::optional<ReplacingFile> screenFile;
    if (screen)
        screenFile.emplace(screen->destination);
    const TemporaryFolder temporary;
    if (!file.isOpen() || (screenFile && !screenFile->isOpen()) || !temporary.isMade())
        return WorkerConversion::NotWritten;
    WorkerCommand command {worker, {source, turnArgument(turn)}, environmentWithTemporaryFolder(temporary.path()),
                           temporary.path()};
    std::vector<WorkerOutput> outputs {{file.descriptor(), kWorkerOutputDescriptor}};
    if (screenFile) {
        command.arguments.push_back(std::to_string(screen->limit));
        outputs.push_back({screenFile->descriptor(), kWorkerScreenDescriptor});
    }
    const WorkerEnd end = runWorker(command, outputs, limits);
    if (!end.succeeded())
        return refusalOf(end);
    if ((screenFile && !screenFile->commit()) || !file.commit())
        return WorkerConversion::NotWritten;
    return WorkerConversion::Converted;
}

bool convertInWorker(const std::string& worker, const char* source, const char* destination, QuarterTurn turn,
                     const WorkerLimits& limits)
{
    return convertWithWorker(worker, source, destination, turn, nullptr, limits) == WorkerConversion::Converted;
}

} // namespace orvimg
