// Pictures decoded by libvips and written as 24-bit bitmaps, row strip by
// row strip, so that a large picture never sits whole in memory.
#pragma once

#include "orvimg/plain_bitmap.h"
#include "orvimg/vips_runtime.h"

#include <string>

namespace orvimg {

class ScreenCopy;

// A picture file opened for its header: the image (read streaming) and the
// loader that reads it.
struct PictureFile {
    ImagePtr image;
    std::string loader;  // libvips nickname
};

// Opens the picture file at path with a loader the library accepts, without
// decoding a pixel. Null image for a file no accepted loader reads, and for
// a picture larger than the limit (overLimit, when given, then tells which).
[[nodiscard]] PictureFile openPicture(const std::string& path, bool* overLimit = nullptr);
// The same file opened again by the same loader, for another kind of access.
[[nodiscard]] ImagePtr reopenPicture(const PictureFile& picture, const std::string& path, VipsAccess access);
// True when the picture's orientation tag stands it on its side: upright,
// its width and height are exchanged.
[[nodiscard]] bool standsSideways(VipsImage* image);

// Opens the picture file at path with a loader the library accepts, standing
// the way the camera's orientation tag says and turned as asked. Null for a
// file no accepted loader reads, and for a picture larger than the limit
// (overLimit, when given, then tells which).
[[nodiscard]] ImagePtr loadPicture(const std::string& path, QuarterTurn turn, bool* overLimit = nullptr);

// The picture in sRGB, transparency flattened onto white, as three 8-bit
// bands: what a 24-bit bitmap holds.
[[nodiscard]] ImagePtr toBitmapColours(VipsImage* picture);
// The same, but a picture of RGB colours with a profile of its own keeps
// its colours as they are and the profile with them: the step to sRGB
// would lose the colours outside sRGB that the picture's profile holds.
[[nodiscard]] ImagePtr toKeptColours(VipsImage* picture);
// A picture in sRGB, or in an RGB space whose profile it carries, as three
// 8-bit bands, transparency flattened onto white.
[[nodiscard]] ImagePtr toPlainRgb(ImagePtr image);

// Writes a three-band 8-bit picture to destination as a 24-bit bitmap.
[[nodiscard]] bool writeBitmapFile(VipsImage* picture, const std::string& destination);
// The same into the open, empty file destination; screen, when given, gets
// every row.
[[nodiscard]] bool writeBitmapInto(VipsImage* picture, int destination, ScreenCopy* screen = nullptr);
// Writes a small picture in bitmap colours (a screen copy) into the open,
// empty destination as packed pixels (packed_pixels.h); false when it
// cannot.
[[nodiscard]] bool writeScreenCopyInto(VipsImage* picture, int destination);

} // namespace orvimg
