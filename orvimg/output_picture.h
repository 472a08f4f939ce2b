// What the picture worker makes of a picture file besides a whole bitmap:
// its screen copy alone, a lossless copy for the program's store, and the
// picture at exactly the pixels it covers on an output, resampled once from
// the original.
#pragma once

#include "orvimg/printer_colours.h"

#include <cstdint>

namespace orvimg {

// How making one of these ended.
enum class OutputEnd { Done, Unreadable, TooLarge };

// A picture's size standing upright (after its orientation tag).
struct UprightSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// Writes into the open, empty file screen the picture's screen copy (a
// 24-bit bitmap, at most limit on the longer side) and tells its upright
// size. Only what the copy needs is decoded (shrink-on-load).
[[nodiscard]] OutputEnd writeScreenCopyOf(const char* source, std::int32_t limit, int screen, UprightSize& size);

// Writes the picture, upright, without transparency, as an 8-bit PNG into
// the open, empty file destination (in sRGB, or in the RGB colours of its
// own profile, which the PNG keeps), and its sRGB screen copy into screen.
[[nodiscard]] OutputEnd writeLosslessCopyOf(const char* source, int destination, std::int32_t limit, int screen,
                                            UprightSize& size);

// The picture as one output needs it.
struct RenderRequest {
    int quarterTurns = 0;  // clockwise, after the orientation tag
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t cropLeft = 0;
    std::int32_t cropTop = 0;
    std::int32_t cropWidth = 0;
    std::int32_t cropHeight = 0;
    int sharpening = 0;  // ORVIMG_SHARPEN_*
    int dpi = 0;         // the output's resolution; 0 counts as 300
    OutputColours colours;
};

// True when the request names a crop inside a picture of some size.
[[nodiscard]] bool renderRequestValid(const RenderRequest& request);

// The radius (Gaussian sigma, in output pixels) and amount of the unsharp
// mask for a sharpening level at dpi; amount 0 means none.
struct UnsharpMask {
    double sigma = 0.0;
    double amount = 0.0;
};
[[nodiscard]] UnsharpMask unsharpMaskFor(int sharpening, int dpi);

// Makes the picture at source as asked and writes the crop into the open,
// empty file destination as a 24-bit bitmap; when destination is a pipe,
// its rows go down it as they are made, top row first, each the crop's
// width of blue-green-red pixels, without header or padding.
[[nodiscard]] OutputEnd renderPictureInto(const char* source, const RenderRequest& request, int destination);

} // namespace orvimg
