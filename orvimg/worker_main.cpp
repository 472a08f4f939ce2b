// The picture worker: decodes one picture file into a 24-bit bitmap in a
// process of its own, started by the library with limits on its memory and
// time, so that a decoder that crashes, hangs or runs away costs this
// process and one picture, never the program. It also tells the table of
// formats that it reads. See worker_protocol.h.
#include "orvimg/bitmap_file.h"
#include "orvimg/declared_data.h"
#include "orvimg/format_table.h"
#include "orvimg/orvimg.h"
#include "orvimg/output_picture.h"
#include "orvimg/picture_convert.h"
#include "orvimg/screen_copy.h"
#include "orvimg/vips_runtime.h"
#include "orvimg/worker_protocol.h"
#include "orvimg/worker_sandbox.h"
#include "orvimg/worker_server.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vips/vips.h>

namespace {

bool writeAll(int descriptor, const std::string& text)
{
    for (std::size_t written = 0; written < text.size();) {
        const ssize_t count = ::write(descriptor, text.data() + written, text.size() - written);
        if (count <= 0)
            return false;
        written += static_cast<std::size_t>(count);
    }
    return true;
}

bool writeFormatTable(int descriptor)
{
    return writeAll(descriptor, orvimg::formatTableText(orvimg::loaderFormatTable()));
}

// The walls this run stands behind, for whoever asked by opening their
// descriptor.
bool writeWalls(const orvimg::SandboxState& walls)
{
    if (::fcntl(orvimg::kWorkerWallsDescriptor, F_GETFD) < 0)
        return true;
    const std::string text = std::string("namespaces=") + (orvimg::wallsOfThisRun().namespaces ? "1" : "0")
        + " calls=" + (walls.calls ? "1" : "0") + " landlock=" + std::to_string(walls.files ? walls.landlockAbi : 0);
    return writeAll(orvimg::kWorkerWallsDescriptor, text);
}

int statusOf(orvimg::OutputEnd end)
{
    switch (end) {
    case orvimg::OutputEnd::Done:
        return 0;
    case orvimg::OutputEnd::TooLarge:
        return orvimg::kWorkerTooLarge;
    case orvimg::OutputEnd::Unreadable:
        break;
    }
    return orvimg::writeFailedForRoom() ? orvimg::kWorkerDiskFull : 1;
}


bool writeSize(const orvimg::UprightSize& size)
{
    const std::string text = std::to_string(size.width) + ' ' + std::to_string(size.height);
    return ::write(orvimg::kWorkerSizeDescriptor, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

// A whole number argument, or nullopt.
std::optional<int> number(const char* text)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end || value < -(1L << 30) || value > (1L << 30))
        return std::nullopt;
    return static_cast<int>(value);
}

// The printer's colours from three arguments: profile, intent, black point.
bool readOutputColours(char** arguments, orvimg::OutputColours& colours)
{
    const std::string intent = arguments[1];
    const std::string blackPoint = arguments[2];
    if (!*arguments[0] || (intent != orvimg::kWorkerPerceptualArgument && intent != orvimg::kWorkerRelativeArgument) ||
        (blackPoint != orvimg::kWorkerOnArgument && blackPoint != orvimg::kWorkerOffArgument))
        return false;
    colours = {arguments[0], intent == orvimg::kWorkerRelativeArgument ? ORVIMG_INTENT_RELATIVE
                                                                       : ORVIMG_INTENT_PERCEPTUAL,
               blackPoint == orvimg::kWorkerOnArgument};
    return true;
}

// A damaged picture, told before a loader takes memory for it or fills in
// what is missing (the bitmap conversion tells it itself).
bool endsBeforeItsData(const char* path)
{
    const int file = ::open(path, O_RDONLY | O_CLOEXEC);
    struct stat about {};
    const bool damaged = file >= 0 && ::fstat(file, &about) == 0 && orvimg::fileEndsBeforeItsData(file, about.st_size);
    if (file >= 0)
        ::close(file);
    return damaged;
}

// The modes that make something other than a whole bitmap; -1 when the
// arguments name none of them (or name one wrongly: usage status 2).
int runOutputMode(int argc, char** argv)
{
    const std::string mode = argv[1];
    if ((mode == orvimg::kWorkerScreenArgument || mode == orvimg::kWorkerLosslessArgument) && argc == 4) {
        const auto limit = number(argv[3]);
        if (!limit || *limit <= 0)
            return 2;
        if (!orvimg::shutIn(std::getenv("TMPDIR")).calls || endsBeforeItsData(argv[2]))
            return 1;
        orvimg::UprightSize size;
        const orvimg::OutputEnd end =
            mode == orvimg::kWorkerScreenArgument
                ? orvimg::writeScreenCopyOf(argv[2], *limit, orvimg::kWorkerScreenDescriptor, size)
                : orvimg::writeLosslessCopyOf(argv[2], orvimg::kWorkerOutputDescriptor, *limit,
                                              orvimg::kWorkerScreenDescriptor, size);
        if (end == orvimg::OutputEnd::Done && !writeSize(size))
            return 1;
        return statusOf(end);
    }
    if (mode == orvimg::kWorkerRenderArgument && (argc == 12 || argc == 15)) {
        std::optional<int> values[9];
        for (int index = 0; index < 9; ++index)
            if (!(values[index] = number(argv[3 + index])))
                return 2;
        orvimg::RenderRequest request {*values[0], *values[1], *values[2], *values[3], *values[4],
                                       *values[5], *values[6], *values[7], *values[8], {}};
        if (argc == 15 && !readOutputColours(argv + 12, request.colours))
            return 2;
        if (!orvimg::renderRequestValid(request))
            return 2;
        if (!orvimg::shutIn(std::getenv("TMPDIR")).calls || endsBeforeItsData(argv[2]))
            return 1;
        return statusOf(orvimg::renderPictureInto(argv[2], request, orvimg::kWorkerOutputDescriptor));
    }
    return -1;
}

// ImageMagick's policy of the worker's own, shipped beside it: only the
// formats the open dialog lists through ImageMagick, no delegates, and no
// reading of other files than the picture.
std::string magickPolicyFolder()
{
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return {};
    const std::string path(self, std::size_t(length));
    return path.substr(0, path.rfind('/') + 1) + orvimg::kWorkerMagickFolder;
}

// What every run inherits from a serving worker: libvips with its modules,
// and ImageMagick with its policy and the coders it reads, all loaded and
// started before any run walls itself in.
void prepareLibraries()
{
    if (!orvimg::startVips())
        return;
    // A Windows bitmap of one pixel, which libvips leaves to ImageMagick.
    static const unsigned char kOnePixel[] = {
        'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0,
        0,   0,   4,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    if (VipsImage* picture = vips_image_new_from_buffer(kOnePixel, sizeof kOnePixel, "", nullptr))
        g_object_unref(picture);
    vips_error_clear();
}

int workerMain(int argc, char** argv)
{
    if (argc >= 2 && argv[1][0] == '-' && std::strcmp(argv[1], orvimg::kWorkerFormatsArgument) != 0) {
        const int status = runOutputMode(argc, argv);
        if (status != -1 && status != 2)
            return status;
        std::fprintf(stderr,
                     "usage: %s --screen|--lossless picture limit 3>png 4>screen-copy 5>size\n"
                     "       %s --render picture turns width height left top crop-width crop-height"
                     " sharpening dpi [profile perceptual|relative on|off] 3>bitmap\n",
                     argv[0], argv[0]);
        return 2;
    }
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
    const orvimg::SandboxState walls = orvimg::shutIn(std::getenv("TMPDIR"));
    if (!walls.calls) {
        std::fprintf(stderr, "%s: cannot shut itself in; no picture is read\n", argv[0]);
        return 1;
    }
    if (formats)
        return writeFormatTable(orvimg::kWorkerOutputDescriptor) && writeWalls(walls) ? 0 : 1;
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

} // namespace

int main(int argc, char** argv)
{
    const std::string policy = magickPolicyFolder();
    if (!policy.empty() && ::access((policy + "/policy.xml").c_str(), R_OK) == 0) {
        ::setenv("MAGICK_CONFIGURE_PATH", policy.c_str(), 1);
    } else if (orvimg::startVips()) {
        // Without its policy, ImageMagick would read what the system's
        // allows: drawings that name other files among them.
        vips_operation_block_set("VipsForeignLoadMagick", TRUE);
    }
    if (const std::optional<int> served = orvimg::serveWhenAsked(argc, argv, workerMain, prepareLibraries))
        return *served;
    return workerMain(argc, argv);
}
