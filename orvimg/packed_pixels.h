// The screen copies' file: a plain 8-bit RGB PNG, written at a quick
// compression level with each row predicted from the row above, and read
// back by the same code that wrote it. Such a file is half the size of a
// bitmap of the same pixels and reads about as fast, since inflating it
// costs little more than reading the bitmap's bytes; any PNG viewer shows
// it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace orvimg {

// Fills row (counted from the top) of width blue-green-red pixels.
using QuickPngRowSource = std::function<void(std::int32_t row, std::uint8_t* bgr)>;

// Writes a width x height picture into the open, empty file descriptor;
// false when it cannot.
[[nodiscard]] bool writeQuickPng(int descriptor, std::int32_t width, std::int32_t height,
                                 const QuickPngRowSource& rows);

struct QuickPngSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The size of the PNG in bytes when it is one this code reads (8-bit RGB,
// not interlaced) and neither side is longer than longestSide.
[[nodiscard]] std::optional<QuickPngSize> quickPngSize(const std::uint8_t* bytes, std::size_t size,
                                                       std::int32_t longestSide);

// Decodes that PNG into width x height pixels 0xffRRGGBB, each row at
// stride pixels from the one before; false when the file is damaged, which
// its checksums tell.
[[nodiscard]] bool readQuickPng(const std::uint8_t* bytes, std::size_t size, std::int32_t longestSide,
                                std::uint32_t* pixels, std::size_t stride);

} // namespace orvimg
