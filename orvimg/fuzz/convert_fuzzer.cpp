// libFuzzer target for picture conversion: whatever bytes a file holds,
// converting it must end in a bitmap or a clean refusal, never a crash, a
// hang or memory out of bounds. A bitmap that comes out is turned as well.
// Built and run by scripts/fuzz-orvimg.sh.
#include "orvimg/picture_convert.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const std::string& workFolder()
{
    static const std::string folder = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/orvimg-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data()))
            std::abort();
        return pattern;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input = workFolder() + "/input";
    const std::string output = workFolder() + "/output.bmp";
    FILE* file = std::fopen(input.c_str(), "wb");
    if (!file)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);

    if (orvimg::convertPicture(input.c_str(), output.c_str(), orvimg::QuarterTurn::None))
        (void)orvimg::convertPicture(output.c_str(), output.c_str(), orvimg::QuarterTurn::Clockwise);
    ::unlink(output.c_str());
    return 0;
}
