// The pre-started picture worker: started once, it loads and initialises
// its libraries, then serves each request of the library by a fresh
// process of its own, which walls itself in and runs the worker for that
// one picture. Two pictures never share a process; the start-up cost of
// loading some hundred libraries is paid once instead of per picture.
#pragma once

#include <cstddef>
#include <optional>

namespace orvimg {

// The worker for one run: argc and argv as main takes them.
using WorkerMain = int (*)(int argc, char** argv);

// Which walls hold around the runs; the same for every run of a worker.
struct WallsAround {
    bool namespaces = false;
};

// What the walls of the run in this process are; set before workerMain runs.
[[nodiscard]] const WallsAround& wallsOfThisRun();

// Serves requests read from control (kWorkerControlDescriptor) until the
// library closes it, which it does when it ends however it ends: then
// every run still going is killed. prepare, when given, runs once before
// the first request: the libraries' start-up that every run inherits.
// Each run writes its own arguments over title (the memory of the
// server's arguments, titleLength bytes), so that the system's process
// lists show what each run reads. Returns the process's exit status.
[[nodiscard]] int serveWorkerRequests(int control, WorkerMain workerMain, void (*prepare)(), char* title,
                                      std::size_t titleLength);

// For a worker's main: when its arguments ask it to serve
// (`--serve <room>`, worker_request.h), serves on kWorkerControlDescriptor
// and gives the exit status; nothing otherwise.
[[nodiscard]] std::optional<int> serveWhenAsked(int argc, char** argv, WorkerMain workerMain, void (*prepare)());

} // namespace orvimg
