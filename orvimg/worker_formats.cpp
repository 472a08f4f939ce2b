#include "orvimg/worker_formats.h"

#include "orvimg/temporary_folder.h"
#include "orvimg/worker_location.h"
#include "orvimg/worker_process.h"
#include "orvimg/worker_protocol.h"

#include <sys/mman.h>
#include <unistd.h>

namespace orvimg {

namespace {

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
        const ssize_t count = ::pread(descriptor, buffer, sizeof buffer, at);
        if (count <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(count));
        at += count;
    }
    return text;
}

} // namespace

std::optional<std::vector<FormatEntry>> askWorkerForFormats(const std::string& worker)
{
    const AnonymousFile table;
    const TemporaryFolder temporary;
    if (worker.empty() || ::access(worker.c_str(), X_OK) != 0 || table.descriptor < 0 || !temporary.isMade())
        return std::nullopt;
    const WorkerCommand command {worker, {kWorkerFormatsArgument}, environmentWithTemporaryFolder(temporary.path()),
                                 temporary.path(), {}};
    if (!runLimitedWorker(command, table.descriptor, kWorkerOutputDescriptor, WorkerLimits {}))
        return std::nullopt;
    return parseFormatTable(readAll(table.descriptor));
}

const std::vector<FormatEntry>& formatTable()
{
    static const std::vector<FormatEntry> table = [] {
        auto told = askWorkerForFormats(workerBesideLibrary());
        return told ? std::move(*told) : formatTableWithoutLoaders();
    }();
    return table;
}

} // namespace orvimg
