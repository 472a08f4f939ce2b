// The picture worker: decodes one picture file into a 24-bit bitmap in a
// process of its own, started by the library with limits on its memory and
// time, so that a decoder that crashes, hangs or runs away costs this
// process and one picture, never the program. See worker_protocol.h.
#include "orvimg/picture_convert.h"
#include "orvimg/screen_copy.h"
#include "orvimg/worker_protocol.h"
#include "orvimg/worker_sandbox.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

int main(int argc, char** argv)
{
    const auto turn = argc == 3 || argc == 4 ? orvimg::turnFromArgument(argv[2]) : std::nullopt;
    const int screenLimit = argc == 4 ? std::atoi(argv[3]) : 0;
    if (!turn || (argc == 4 && screenLimit <= 0)) {
        std::fprintf(stderr, "usage: %s picture none|clockwise [screen-limit] 3>bitmap [4>screen-copy]\n", argv[0]);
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
    std::optional<orvimg::ScreenCopy> screen;
    if (screenLimit > 0)
        screen.emplace(screenLimit);
    switch (orvimg::convertPictureInto(argv[1], orvimg::kWorkerOutputDescriptor, *turn,
                                       screen ? &*screen : nullptr)) {
    case orvimg::ConversionEnd::Done:
        return !screen || screen->writeInto(orvimg::kWorkerScreenDescriptor) ? 0 : 1;
    case orvimg::ConversionEnd::TooLarge:
        return orvimg::kWorkerTooLarge;
    case orvimg::ConversionEnd::Unreadable:
        break;
    }
    return 1;
}
