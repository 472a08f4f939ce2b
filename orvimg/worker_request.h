// What the library and its pre-started worker say to each other over a
// local socket of sequenced packets: the library asks for one run with a
// message carrying the run's socket and outputs as descriptors; the worker
// answers on the run's socket with kRunStarted (carrying a descriptor of
// the process, so that it can be killed without a race on its number) and
// later kRunEnded and the wait status.
#pragma once

#include "orvimg/worker_process.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace orvimg {

// A serving worker is started as `orvimg_worker --serve <room>`, where room
// is kWorkerTitleRoom spaces: the memory each run writes its own arguments
// into.
inline constexpr const char* kWorkerServeArgument = "--serve";
inline constexpr std::size_t kWorkerTitleRoom = 2048;
// The descriptor on which a serving worker reads requests.
inline constexpr int kWorkerControlDescriptor = 3;
// The first thing a serving worker says, so that a program that does not
// serve is told from one that does.
inline constexpr const char kWorkerServesGreeting[] = "orvimg worker serves 1";
inline constexpr const char kRunStarted[] = "started";
inline constexpr const char kRunEnded[] = "ended";
// Large enough for any request, with room for a profile's long path.
inline constexpr std::size_t kMostRequestBytes = 64 * 1024;
// A request's descriptors: the run's socket and the outputs.
inline constexpr std::size_t kMostRequestDescriptors = 1 + 8;

struct WorkerRequest {
    std::vector<std::string> arguments;  // argv[0] on
    std::vector<std::string> environment;
    std::vector<std::string> visiblePaths;
    std::string writableFolder;
    WorkerLimits limits;
    std::vector<int> descriptorsInChild;  // one for each output sent with it
};

[[nodiscard]] std::string encodeRequest(const WorkerRequest& request);
[[nodiscard]] std::optional<WorkerRequest> decodeRequest(const std::string& bytes);

// One message with its descriptors; false when it could not be sent whole.
[[nodiscard]] bool sendMessage(int socket, const std::string& bytes, const int* descriptors, std::size_t count);
// One message; the descriptors it carried are appended to descriptors, and
// are the caller's to close. False at the end of the stream or on a fault.
[[nodiscard]] bool receiveMessage(int socket, std::string& bytes, std::vector<int>& descriptors);

} // namespace orvimg
