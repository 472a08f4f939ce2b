// The picture worker: decodes one picture file into a 24-bit bitmap in a
// process of its own, started by the library with limits on its memory and
// time, so that a decoder that crashes, hangs or runs away costs this
// process and one picture, never the program. See worker_protocol.h.
#include "orvimg/picture_convert.h"
#include "orvimg/worker_protocol.h"

#include <cstdio>

int main(int argc, char** argv)
{
    const auto turn = argc == 3 ? orvimg::turnFromArgument(argv[2]) : std::nullopt;
    if (!turn) {
        std::fprintf(stderr, "usage: %s picture none|clockwise 3>bitmap\n", argv[0]);
        return 2;
    }
    return orvimg::convertPictureInto(argv[1], orvimg::kWorkerOutputDescriptor, *turn) ? 0 : 1;
}
