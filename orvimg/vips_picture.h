// Pictures decoded by libvips and written as 24-bit bitmaps, row strip by
// row strip, so that a large picture never sits whole in memory.
#pragma once

#include "orvimg/plain_bitmap.h"
#include "orvimg/vips_runtime.h"

#include <string>

namespace orvimg {

class ScreenCopy;

// Opens the picture file at path with a loader the library accepts, standing
// the way the camera's orientation tag says and turned as asked. Null for a
// file no accepted loader reads, and for a picture larger than the limit
// (overLimit, when given, then tells which).
[[nodiscard]] ImagePtr loadPicture(const std::string& path, QuarterTurn turn, bool* overLimit = nullptr);

// The picture in sRGB, transparency flattened onto white, as three 8-bit
// bands: what a 24-bit bitmap holds.
[[nodiscard]] ImagePtr toBitmapColours(VipsImage* picture);

// Writes a three-band 8-bit picture to destination as a 24-bit bitmap.
[[nodiscard]] bool writeBitmapFile(VipsImage* picture, const std::string& destination);
// The same into the open, empty file destination; screen, when given, gets
// every row.
[[nodiscard]] bool writeBitmapInto(VipsImage* picture, int destination, ScreenCopy* screen = nullptr);

} // namespace orvimg
