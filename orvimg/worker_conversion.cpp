/*
 * Turns each kind of picture request into a command line for the worker and the worker's end into
 * a WorkerConversion. The public functions check their input, build the arguments and the list of
 * files the worker reads, and hand both to runConversion, which opens a replacement for each
 * destination and commits them only after a successful run. Beneath it, runWithOutputs starts the
 * worker in a temporary folder and collects its report. Rows for a pipe go straight to
 * runWithOutputs, as there is no file to replace. The arguments are positional, so their order
 * here and in the worker's main program must change together.
 */
#include "orvimg/worker_conversion.h"

#include "orvimg/orvimg.h"
#include "orvimg/replacing_file.h"
#include "orvimg/temporary_folder.h"
#include "orvimg/worker_protocol.h"

#include <csignal>
#include <memory>
#include <sys/mman.h>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace orvimg {

namespace {

// Call it only for an end that did not succeed, since it has no answer for success. The order of
// the tests matters: a cancelled or overdue worker may also have died from a signal, and would
// count as ReaderFailed if that were looked at first.
WorkerConversion refusalOf(const WorkerEnd& end)
{
    if (end.cancelled)
        return WorkerConversion::Cancelled;
    // SIGXCPU is the processor limit speaking, so it counts as lack of time and not as a crash.
    if (end.timedOut || end.signal == SIGXCPU)
        return WorkerConversion::TooSlow;
    // Any other exit status, such as 1 for a picture that failed or 2 for wrong usage, becomes
    // Unreadable.
    if (end.exited)
        return end.exitStatus == kWorkerTooLarge  ? WorkerConversion::TooLarge
               : end.exitStatus == kWorkerDiskFull ? WorkerConversion::DiskFull
                                                   : WorkerConversion::Unreadable;
    return WorkerConversion::ReaderFailed;
}

// A file the worker writes: where it goes and the descriptor it has in the
// worker.
struct WorkerFile {
    // Borrowed from the caller, so the text must stay alive until the run has ended.
    const char* destination;
    int descriptorInChild;
};

WorkerConversion runWithOutputs(const std::string& worker, std::vector<std::string> arguments,
                                std::vector<std::string> visible, std::vector<WorkerOutput> outputs,
                                std::string* report, const WorkerLimits& limits);

// Runs the worker with arguments; it writes files, and its report (a short
// text, when asked for) into an unnamed file in memory. Anything but
// Converted leaves every destination as it was and nothing else behind,
// however the worker ends.
WorkerConversion runConversion(const std::string& worker, std::vector<std::string> arguments,
                               std::vector<std::string> visible, const std::vector<WorkerFile>& files,
                               std::string* report, const WorkerLimits& limits)
{
    // All destinations are checked before the first replacement is opened, so a missing second one
    // costs no work on the first.
    for (const WorkerFile& file : files)
        if (!file.destination || !*file.destination)
            return WorkerConversion::NotWritten;
    // This process owns the new files and the worker's temporary folder, so
    // that whatever becomes of the worker, the files are either moved into
    // place whole or removed, and the folder goes with anything in it.
    std::vector<std::unique_ptr<ReplacingFile>> replacing;
    std::vector<WorkerOutput> outputs;
    for (const WorkerFile& file : files) {
        replacing.push_back(std::make_unique<ReplacingFile>(file.destination));
        if (!replacing.back()->isOpen())
            return WorkerConversion::NotWritten;
        // The descriptor is only lent to the worker; the ReplacingFile keeps it, and must
        // therefore outlive the run.
        outputs.push_back({replacing.back()->descriptor(), file.descriptorInChild});
    }
    const WorkerConversion end =
        runWithOutputs(worker, std::move(arguments), std::move(visible), std::move(outputs), report, limits);
    if (end != WorkerConversion::Converted)
        return end;
    for (auto& file : replacing)
        if (!file->commit())
            return WorkerConversion::NotWritten;
    return WorkerConversion::Converted;
}

// Runs the worker with arguments, writing into outputs (open descriptors),
// in a temporary folder of its own that goes with anything in it; visible
// are the files it reads.
WorkerConversion runWithOutputs(const std::string& worker, std::vector<std::string> arguments,
                                std::vector<std::string> visible, std::vector<WorkerOutput> outputs,
                                std::string* report, const WorkerLimits& limits)
{
    // Decoding in this process is what the worker exists to avoid, so a
    // missing worker refuses every picture; the message tells why.
    if (worker.empty() || ::access(worker.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "orvimg: the picture worker \"%s\" is missing; pictures cannot be read\n",
                     worker.c_str());
        return WorkerConversion::NotWritten;
    }
    // Close-on-exec keeps the report out of other programs this process may start meanwhile; the
    // worker gets its own copy under kWorkerSizeDescriptor. Without a report the descriptor stays
    // -1, which closeReport skips.
    const int reportFile = report ? ::memfd_create("orvimg-report", MFD_CLOEXEC) : -1;
    if (report && reportFile < 0)
        return WorkerConversion::NotWritten;
    if (report)
        outputs.push_back({reportFile, kWorkerSizeDescriptor});
    // Declared before the run and destroyed on return, so the folder exists for as long as the
    // worker does.
    const TemporaryFolder temporary;
    const auto closeReport = [&] {
        if (reportFile >= 0)
            ::close(reportFile);
    };
    if (!temporary.isMade()) {
        closeReport();
        return WorkerConversion::NotWritten;
    }
    const WorkerCommand command {worker, std::move(arguments), environmentWithTemporaryFolder(temporary.path()),
                                 temporary.path(), std::move(visible)};
    const WorkerEnd end = runWorker(command, outputs, limits);
    if (report && end.succeeded()) {
        char text[64] = {};
        // The worker's descriptor shares its file offset with this one, and its write left that
        // offset at the end; reading from 0 explicitly avoids getting nothing. Two ints and a
        // space need at most 23 characters, well within the 63 read here. A failed read gives an
        // empty report, which readSize refuses.
        const ssize_t length = ::pread(reportFile, text, sizeof text - 1, 0);
        *report = length > 0 ? std::string(text, std::size_t(length)) : std::string();
    }
    closeReport();
    return end.succeeded() ? WorkerConversion::Converted : refusalOf(end);
}

// The path as the worker must be given it: it runs in a root of its own,
// from its top folder.
std::string absolute(const char* path)
{
    // From /home/a, "b.jpg" becomes "/home/a/b.jpg"; parts like ".." are kept as they are. The
    // path must not be null. If the current folder cannot be told, the path goes on unchanged.
    if (path[0] == '/')
        return path;
    char here[4096];
    return ::getcwd(here, sizeof here) ? std::string(here) + '/' + path : std::string(path);
}

// "4000 3000" is accepted, while "4000", "0 3000" and an empty text are refused. The numbers are
// scanned straight into size, so it may have changed even when this returns false.
bool readSize(const std::string& report, PictureSize& size)
{
    return std::sscanf(report.c_str(), "%d %d", &size.width, &size.height) == 2 && size.width > 0 &&
           size.height > 0;
}

} // namespace

WorkerConversion convertWithWorker(const std::string& worker, const char* source, const char* destination,
                                   QuarterTurn turn, const ScreenCopyRequest* screen, const WorkerLimits& limits)
{
    if (!source || !destination || !*source || !*destination)
        return WorkerConversion::Unreadable;
    if (screen && (!screen->destination || !*screen->destination || screen->limit <= 0))
        return WorkerConversion::NotWritten;
    // The worker tells the two forms apart by their count: picture and turn alone make the bitmap,
    // and a limit after them asks for the screen copy too. The limit and the screen descriptor
    // must therefore be added together.
    std::vector<std::string> arguments {absolute(source), turnArgument(turn)};
    std::vector<WorkerFile> files {{destination, kWorkerOutputDescriptor}};
    if (screen) {
        arguments.push_back(std::to_string(screen->limit));
        files.push_back({screen->destination, kWorkerScreenDescriptor});
    }
    return runConversion(worker, std::move(arguments), {absolute(source)}, files, nullptr, limits);
}

// The destination is not checked here, because runConversion answers NotWritten for a null or
// empty one.
WorkerConversion screenCopyWithWorker(const std::string& worker, const char* source,
                                      const ScreenCopyRequest& screen, PictureSize& size, const WorkerLimits& limits)
{
    if (!source || !*source)
        return WorkerConversion::Unreadable;
    if (screen.limit <= 0)
        return WorkerConversion::NotWritten;
    std::string report;
    const WorkerConversion end =
        runConversion(worker, {kWorkerScreenArgument, absolute(source), std::to_string(screen.limit)},
                      {absolute(source)}, {{screen.destination, kWorkerScreenDescriptor}}, &report, limits);
    if (end == WorkerConversion::Converted && !readSize(report, size))
        return WorkerConversion::Unreadable;
    return end;
}

// Both files come from one run of the worker and are committed only after it has succeeded.
WorkerConversion losslessCopyWithWorker(const std::string& worker, const char* source, const char* destination,
                                        const ScreenCopyRequest& screen, PictureSize& size,
                                        const WorkerLimits& limits)
{
    if (!source || !*source)
        return WorkerConversion::Unreadable;
    if (screen.limit <= 0)
        return WorkerConversion::NotWritten;
    std::string report;
    const WorkerConversion end = runConversion(
        worker, {kWorkerLosslessArgument, absolute(source), std::to_string(screen.limit)}, {absolute(source)},
        {{destination, kWorkerOutputDescriptor}, {screen.destination, kWorkerScreenDescriptor}}, &report, limits);
    if (end == WorkerConversion::Converted && !readSize(report, size))
        return WorkerConversion::Unreadable;
    return end;
}

namespace {

// The worker's arguments for request.
std::vector<std::string> renderArguments(const char* source, const RenderRequest& request)
{
    std::vector<std::string> arguments {kWorkerRenderArgument, absolute(source)};
    // The worker fills a RenderRequest from these nine by position. With the program's name, the
    // mode and the picture they make 12 arguments, or 15 with the three for colours; it refuses
    // other counts.
    for (const int value : {request.quarterTurns, request.width, request.height, request.cropLeft, request.cropTop,
                            request.cropWidth, request.cropHeight, request.sharpening, request.dpi})
        arguments.push_back(std::to_string(value));
    if (!request.colours.profile.empty()) {
        arguments.push_back(absolute(request.colours.profile.c_str()));
        // Any intent but the relative one is sent as perceptual.
        arguments.push_back(request.colours.intent == ORVIMG_INTENT_RELATIVE ? kWorkerRelativeArgument
                                                                             : kWorkerPerceptualArgument);
        arguments.push_back(request.colours.blackPointCompensation ? kWorkerOnArgument : kWorkerOffArgument);
    }
    return arguments;
}

// The files a render reads: the picture, and the printer's profile.
std::vector<std::string> renderReads(const char* source, const RenderRequest& request)
{
    std::vector<std::string> read {absolute(source)};
    // The profile is named here under the same absolute path as in renderArguments, since the
    // worker has to open it as well as the picture.
    if (!request.colours.profile.empty())
        read.push_back(absolute(request.colours.profile.c_str()));
    return read;
}

} // namespace

WorkerConversion renderWithWorker(const std::string& worker, const char* source, const RenderRequest& request,
                                  const char* destination, const WorkerLimits& limits)
{
    if (!source || !*source)
        return WorkerConversion::Unreadable;
    // Checked before the worker starts, because the worker would refuse a bad request with status
    // 2, which refusalOf reports as an unreadable picture.
    if (!renderRequestValid(request))
        return WorkerConversion::NotWritten;
    return runConversion(worker, renderArguments(source, request), renderReads(source, request),
                         {{destination, kWorkerOutputDescriptor}}, nullptr, limits);
}

// The pipe rows stays the caller's to close. It holds a limited amount, so it must be emptied
// while this call waits, or the worker blocks once it is full. Rows already sent cannot be taken
// back: on any result but Converted the reader has to discard them.
WorkerConversion renderRowsWithWorker(const std::string& worker, const char* source, const RenderRequest& request,
                                      int rows, const WorkerLimits& limits)
{
    if (!source || !*source)
        return WorkerConversion::Unreadable;
    if (!renderRequestValid(request) || rows < 0)
        return WorkerConversion::NotWritten;
    return runWithOutputs(worker, renderArguments(source, request), renderReads(source, request),
                          {{rows, kWorkerOutputDescriptor}}, nullptr, limits);
}

bool convertInWorker(const std::string& worker, const char* source, const char* destination, QuarterTurn turn,
                     const WorkerLimits& limits)
{
    return convertWithWorker(worker, source, destination, turn, nullptr, limits) == WorkerConversion::Converted;
}

} // namespace orvimg
