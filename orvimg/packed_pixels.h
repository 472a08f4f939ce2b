// The screen copies' file: the picture's blue-green-red rows, each byte
// told as its difference from the byte above, packed by Zstandard at its
// quickest level and checked by the frame's own checksum. For a photo's
// screen copy that is about 55 % of a bitmap of the same pixels, packed in
// a few milliseconds and unpacked in about three; PNG's deflate packs no
// smaller and takes five times as long both ways.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace orvimg {

// Fills row (counted from the top) of width blue-green-red pixels.
using PackedPixelsRowSource = std::function<void(std::int32_t row, std::uint8_t* bgr)>;

// Writes a width x height picture into the open, empty file descriptor;
// false when it cannot.
[[nodiscard]] bool writePackedPixels(int descriptor, std::int32_t width, std::int32_t height,
                                     const PackedPixelsRowSource& rows);

struct PackedPixelsSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// Whether bytes begin as a file of packed pixels does.
[[nodiscard]] bool arePackedPixels(const std::uint8_t* bytes, std::size_t size);

// The picture's size from the first bytes of the file, when neither side is
// longer than longestSide.
[[nodiscard]] std::optional<PackedPixelsSize> packedPixelsSize(const std::uint8_t* bytes, std::size_t size,
                                                               std::int32_t longestSide);

// Unpacks the whole file into width x height pixels 0xffRRGGBB, each row at
// stride pixels from the one before; false when it is damaged (its checksum
// tells), short, or holds more than the picture.
[[nodiscard]] bool readPackedPixels(const std::uint8_t* bytes, std::size_t size, std::int32_t longestSide,
                                    std::uint32_t* pixels, std::size_t stride);

} // namespace orvimg
