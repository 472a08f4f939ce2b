// The Windows bitmap files the library writes: 24 bits per pixel, no
// compression, rows stored bottom-up in blue-green-red order, each row
// padded to a multiple of four bytes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace orvimg {

inline constexpr std::uint32_t kBitmapHeaderSize = 14 + 40;
// Resolution written when the picture tells none: 72 dpi.
inline constexpr std::int32_t kDefaultPixelsPerMetre = 2835;

struct BitmapLayout {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t rowStride = 0;  // bytes per stored row, padding included
    std::uint64_t fileSize = 0;
};

// The layout of a width x height 24-bit bitmap.
[[nodiscard]] BitmapLayout bitmapLayout(std::int32_t width, std::int32_t height);

// BITMAPFILEHEADER followed by BITMAPINFOHEADER for layout.
[[nodiscard]] std::array<std::uint8_t, kBitmapHeaderSize>
bitmapHeader(const BitmapLayout& layout, std::int32_t xPixelsPerMetre, std::int32_t yPixelsPerMetre);

// Writes a bitmap into an open file. Rows arrive top to bottom, in strips,
// as a decoder delivers them; each lands at its place in the bottom-up file,
// so a picture never has to be held whole in memory.
class BitmapWriter {
public:
    // Fills one row, counted from the top, with width blue-green-red pixels.
    using RowFiller = std::function<void(std::int32_t row, std::uint8_t* bgr)>;
    // Sees each row once it is filled (the screen copy is made this way).
    using RowObserver = std::function<void(std::int32_t row, const std::uint8_t* bgr)>;

    BitmapWriter(int descriptor, const BitmapLayout& layout);

    void observeRows(RowObserver observer) { observer_ = std::move(observer); }

    [[nodiscard]] bool writeHeader(std::int32_t xPixelsPerMetre, std::int32_t yPixelsPerMetre);
    // Writes rows firstRow .. firstRow + count - 1 (from the top).
    [[nodiscard]] bool writeRows(std::int32_t firstRow, std::int32_t count, const RowFiller& fill);

private:
    int descriptor_;
    BitmapLayout layout_;
    std::vector<std::uint8_t> strip_;
    RowObserver observer_;
};

// Writes size bytes at offset, retrying short writes; false on any error.
[[nodiscard]] bool writeAt(int descriptor, const void* data, std::size_t size, std::uint64_t offset);

} // namespace orvimg
