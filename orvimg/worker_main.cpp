// The picture worker: decodes one picture file into a 24-bit bitmap in a
// process of its own, started by the library with limits on its memory and
// time, so that a decoder that crashes, hangs or runs away costs this
// process and one picture, never the program. It also tells the table of
// formats that it reads. See worker_protocol.h.
#include "orvimg/bitmap_file.h"
#include "orvimg/format_table.h"
#include "orvimg/picture_convert.h"
#include "orvimg/screen_copy.h"
#include "orvimg/worker_protocol.h"
#include "orvimg/worker_sandbox.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

bool writeFormatTable(int descriptor)
{
    const std::string text = orvimg::formatTableText(orvimg::loaderFormatTable());
    for (std::size_t written = 0; written < text.size();) {
        const ssize_t count = ::write(descriptor, text.data() + written, text.size() - written);
        if (count <= 0)
            return false;
        written += static_cast<std::size_t>(count);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const bool formats = argc == 2 && std::strcmp(argv[1], orvimg::kWorkerFormatsArgument) == 0;
    const auto turn = argc == 3 || argc == 4 ? orvimg::turnFromArgument(argv[2]) : std::nullopt;
    const int screenLimit = argc == 4 ? std::atoi(argv[3]) : 0;
    if (!formats && (!turn || (argc == 4 && screenLimit <= 0))) {
        std::fprintf(stderr,
                     "usage: %s picture none|clockwise [screen-limit] 3>bitmap [4>screen-copy]\n"
                     "       %s --formats 3>table\n",
                     argv[0], argv[0]);
        return 2;
    }
    // Shut in before the picture is opened: what the file could make a
    // decoder do, it does without the network, other programs, or write
    // access to anything but the outputs and the private temporary folder.
    // Reading stays open, so the loaders libvips opens lazily still find
    // their modules and configuration.
    if (!orvimg::shutIn(std::getenv("TMPDIR")).calls) {
        std::fprintf(stderr, "%s: cannot shut itself in; no picture is read\n", argv[0]);
        return 1;
    }
    if (formats)
        return writeFormatTable(orvimg::kWorkerOutputDescriptor) ? 0 : 1;
    std::optional<orvimg::ScreenCopy> screen;
    if (screenLimit > 0)
        screen.emplace(screenLimit);
    switch (orvimg::convertPictureInto(argv[1], orvimg::kWorkerOutputDescriptor, *turn,
                                       screen ? &*screen : nullptr)) {
    case orvimg::ConversionEnd::Done:
        if (!screen || screen->writeInto(orvimg::kWorkerScreenDescriptor))
            return 0;
        break;
    case orvimg::ConversionEnd::TooLarge:
        return orvimg::kWorkerTooLarge;
    case orvimg::ConversionEnd::Unreadable:
        break;
    }
    return orvimg::writeFailedForRoom() ? orvimg::kWorkerDiskFull : 1;
}
