// What building the open dialog's filter costs the window's process: its
// resident memory (VmRSS) before and after the first _FormatTotal, and
// whether libvips' loader modules came into it.
//
//   build/format_table_bench
#include "orvimg/orvimg.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

std::string statusLine(const char* field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return line;
    return {};
}

bool loaderModulesMapped()
{
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("vips-modules") != std::string::npos)
            return true;
    return false;
}

} // namespace

int main()
{
    std::printf("before:      %s\n", statusLine("VmRSS").c_str());
    const auto start = std::chrono::steady_clock::now();
    const int total = _FormatTotal();
    const auto took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("after:       %s\n", statusLine("VmRSS").c_str());
    std::printf("%d formats in %.0f ms; libvips loader modules in this process: %s\n", total, took,
                loaderModulesMapped() ? "yes" : "no");
    return 0;
}
