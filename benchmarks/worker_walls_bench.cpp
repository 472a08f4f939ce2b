// What each of the picture worker's walls costs a picture: a child of this
// small process puts them up as a run does (namespaces of its own, a root
// of its own, then the system-call filter and Landlock), count times; the
// mean of each, in milliseconds. A run of the pre-started worker makes no
// network namespace of its own, so it pays a little less for the first.
//
//   worker_walls_bench picture folder [count]
#include "orvimg/worker_namespaces.h"
#include "orvimg/worker_sandbox.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s picture folder [count]\n", argv[0]);
        return 2;
    }
    const int count = argc > 3 ? std::max(1, std::atoi(argv[3])) : 50;
    using Clock = std::chrono::steady_clock;
    double total[3] = {};
    for (int run = 0; run < count; ++run) {
        int ends[2];
        if (::pipe(ends) != 0)
            return 1;
        const pid_t child = ::fork();
        if (child == 0) {
            double spent[3] = {-1, -1, -1};
            const auto start = Clock::now();
            const bool namespaces = orvimg::enterOwnNamespaces();
            const auto named = Clock::now();
            const bool rooted = namespaces && orvimg::enterOwnRoot({{argv[1]}, argv[2]});
            const auto root = Clock::now();
            const bool shut = rooted && orvimg::shutIn(argv[2]).calls;
            const auto end = Clock::now();
            if (shut) {
                spent[0] = std::chrono::duration<double, std::milli>(named - start).count();
                spent[1] = std::chrono::duration<double, std::milli>(root - named).count();
                spent[2] = std::chrono::duration<double, std::milli>(end - root).count();
            }
            ::_exit(::write(ends[1], spent, sizeof spent) == sizeof spent ? 0 : 1);
        }
        double spent[3] = {-1, -1, -1};
        const bool told = child > 0 && ::read(ends[0], spent, sizeof spent) == sizeof spent;
        if (child > 0)
            ::waitpid(child, nullptr, 0);
        ::close(ends[0]);
        ::close(ends[1]);
        if (!told || spent[0] < 0) {
            std::fprintf(stderr, "the walls could not be put up (no user namespaces here?)\n");
            return 1;
        }
        for (int wall = 0; wall < 3; ++wall)
            total[wall] += spent[wall];
    }
    std::printf("namespaces %.2f ms, own root %.2f ms, system calls and Landlock %.2f ms (mean of %d)\n",
                total[0] / count, total[1] / count, total[2] / count, count);
    return 0;
}
