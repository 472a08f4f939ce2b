/*
 * Asks the worker which formats it reads and keeps the answer for the life of the process. One run
 * fills two files in memory, the format table and the text about its walls, which are read back
 * once the worker has succeeded. The first call of formatTable or workerWalls triggers that run
 * and waits for it; later calls share its result.
 */
#include "orvimg/worker_formats.h"

#include "orvimg/temporary_folder.h"
#include "orvimg/worker_location.h"
#include "orvimg/worker_process.h"
#include "orvimg/worker_protocol.h"

#include <sys/mman.h>
#include <unistd.h>

namespace orvimg {

namespace {

// Owns its descriptor, and copying is deleted because two owners would close the same number
// twice.
struct AnonymousFile {
    AnonymousFile() : descriptor(::memfd_create("orvimg-formats", MFD_CLOEXEC)) {}
    ~AnonymousFile()
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }
    AnonymousFile(const AnonymousFile&) = delete;
    AnonymousFile& operator=(const AnonymousFile&) = delete;
    int descriptor;
};

std::string readAll(int descriptor)
{
    std::string text;
    char buffer[4096];
    for (off_t at = 0;;) {
        // Reads by explicit offset, as the worker's writes have moved the offset both processes
        // share. An error ends the text like the end of the file does.
        const ssize_t count = ::pread(descriptor, buffer, sizeof buffer, at);
        if (count <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(count));
        at += count;
    }
    return text;
}

} // namespace

std::optional<std::vector<FormatEntry>> askWorkerForFormats(const std::string& worker, std::string* walls)
{
    const AnonymousFile table;
    const AnonymousFile wallsText;
    const TemporaryFolder temporary;
    if (worker.empty() || ::access(worker.c_str(), X_OK) != 0 || table.descriptor < 0 || wallsText.descriptor < 0
        || !temporary.isMade())
        return std::nullopt;
    const WorkerCommand command {worker, {kWorkerFormatsArgument}, environmentWithTemporaryFolder(temporary.path()),
                                 temporary.path(), {}};
    if (!runWorker(command,
                   {{table.descriptor, kWorkerOutputDescriptor}, {wallsText.descriptor, kWorkerWallsDescriptor}},
                   WorkerLimits {})
             .succeeded())
        return std::nullopt;
    // Reached only after a successful run, so on failure the caller's text stays untouched.
    if (walls)
        *walls = readAll(wallsText.descriptor);
    return parseFormatTable(readAll(table.descriptor));
}

namespace {

struct WorkerAnswers {
    std::vector<FormatEntry> table;
    std::string walls;
};

const WorkerAnswers& answers()
{
    // Initialising a local static is thread-safe: callers arriving together wait for one run. A
    // failed run is remembered too, and not tried again.
    static const WorkerAnswers told = [] {
        WorkerAnswers answers;
        auto table = askWorkerForFormats(workerBesideLibrary(), &answers.walls);
        answers.table = table ? std::move(*table) : formatTableWithoutLoaders();
        return answers;
    }();
    return told;
}

} // namespace

// The reference stays valid until the process's static objects are destroyed.
const std::vector<FormatEntry>& formatTable()
{
    return answers().table;
}

const std::string& workerWalls()
{
    return answers().walls;
}

} // namespace orvimg
