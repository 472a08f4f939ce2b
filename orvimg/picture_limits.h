// Limits that keep a hostile or absurd picture file from taking the
// machine's memory.
#pragma once

#include <cstdint>

namespace orvimg {

// The largest picture, in pixels, that the library decodes: 300 megapixels,
// well above any camera (a 100-megapixel back gives 11648 x 8736) yet low
// enough that the 24-bit bitmap (at most 900 MB) still fits in a 32-bit
// bitmap file. A file whose header declares more (a decompression bomb: a
// few kilobytes that would unpack into gigabytes) is refused before a
// single row is decoded.
// (The fuzzer builds with a lower figure, ORVIMG_MAX_PICTURE_PIXELS, so that
// it spends its time on many inputs rather than on a few huge ones.)
#ifdef ORVIMG_MAX_PICTURE_PIXELS
inline constexpr std::int64_t kMaxPicturePixels = ORVIMG_MAX_PICTURE_PIXELS;
#else
inline constexpr std::int64_t kMaxPicturePixels = 300'000'000;
#endif

// True when a picture of width x height may be decoded.
[[nodiscard]] constexpr bool pictureSizeAllowed(std::int64_t width, std::int64_t height)
{
    return width > 0 && height > 0 && width <= kMaxPicturePixels
        && height <= kMaxPicturePixels && width * height <= kMaxPicturePixels;
}

} // namespace orvimg
