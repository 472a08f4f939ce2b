// What a picture costs in the worker beyond its decoding: a small picture
// converted count times, on threads side by side, through the picture
// worker beside the library (pre-started, walled in for each picture).
// With --started each picture starts the worker afresh instead (through a
// script, which is never pre-started), as every picture did before.
//
//   worker_start_bench picture count threads [--started]
#include "orvimg/worker_conversion.h"
#include "orvimg/worker_location.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s picture count threads [--started]\n", argv[0]);
        return 2;
    }
    const int count = std::atoi(argv[2]);
    const int threads = std::max(1, std::atoi(argv[3]));
    std::string worker = orvimg::workerBesideLibrary();
    char folder[] = "/tmp/worker-start-bench-XXXXXX";
    if (!::mkdtemp(folder))
        return 1;
    if (argc > 4 && std::strcmp(argv[4], "--started") == 0) {
        const std::string script = std::string(folder) + "/worker";
        std::ofstream(script) << "#!/bin/sh\nexec '" << worker << "' \"$@\"\n";
        ::chmod(script.c_str(), 0700);
        worker = script;
    }
    // The first picture starts the pre-started worker; it is not counted.
    const std::string warm = std::string(folder) + "/warm.bmp";
    if (orvimg::convertWithWorker(worker, argv[1], warm.c_str(), orvimg::QuarterTurn::None)
        != orvimg::WorkerConversion::Converted) {
        std::fprintf(stderr, "conversion failed\n");
        return 1;
    }
    std::atomic<int> next {0};
    std::atomic<int> failed {0};
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::thread> running;
    for (int thread = 0; thread < threads; ++thread)
        running.emplace_back([&, thread] {
            const std::string destination = std::string(folder) + "/" + std::to_string(thread) + ".bmp";
            while (next++ < count)
                if (orvimg::convertWithWorker(worker, argv[1], destination.c_str(), orvimg::QuarterTurn::None)
                    != orvimg::WorkerConversion::Converted)
                    ++failed;
            ::unlink(destination.c_str());
        });
    for (std::thread& thread : running)
        thread.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ::unlink(warm.c_str());
    ::unlink((std::string(folder) + "/worker").c_str());
    ::rmdir(folder);
    std::printf("%d pictures on %d threads: %.2f ms a picture (wall clock / pictures), %.2f ms each, %d failed\n",
                count, threads, 1000.0 * seconds / count, 1000.0 * seconds * threads / count, failed.load());
    return failed.load() == 0 ? 0 : 1;
}
