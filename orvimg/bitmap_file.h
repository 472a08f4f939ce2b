// Writing the library's bitmap files (laid out as bitmap_layout.h says) row
// strip by row strip.
#pragma once

#include "orvimg/bitmap_layout.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace orvimg {

// Resolution written when the picture tells none: 72 dpi.
inline constexpr std::int32_t kDefaultPixelsPerMetre = 2835;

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

// True once a write of this process has failed for want of room (a full
// disk, a quota, a file size limit): the user is told so, not that the
// picture is damaged.
[[nodiscard]] bool writeFailedForRoom();

// Writes size bytes at offset, retrying short writes; false on any error.
[[nodiscard]] bool writeAt(int descriptor, const void* data, std::size_t size, std::uint64_t offset);

} // namespace orvimg
