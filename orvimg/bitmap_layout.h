// The Windows bitmap files that the library writes for every picture and
// the program writes for the page: 24 bits per pixel, no compression, rows
// stored bottom-up in blue-green-red order, each row padded to a multiple
// of four bytes. Header-only, so that the library and the program share one
// layout without the library exporting it.
#pragma once

#include <array>
#include <cstdint>

namespace orvimg {

inline constexpr std::uint32_t kBitmapHeaderSize = 14 + 40;

struct BitmapLayout {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t rowStride = 0;  // bytes per stored row, padding included
    std::uint64_t fileSize = 0;
};

// The layout of a width x height 24-bit bitmap.
[[nodiscard]] inline BitmapLayout bitmapLayout(std::int32_t width, std::int32_t height)
{
    BitmapLayout layout;
    layout.width = width;
    layout.height = height;
    layout.rowStride = static_cast<std::uint32_t>((static_cast<std::uint64_t>(width) * 3 + 3) & ~std::uint64_t(3));
    layout.fileSize = kBitmapHeaderSize + std::uint64_t(layout.rowStride) * std::uint64_t(height);
    return layout;
}

namespace detail {

inline void putLittle16(std::uint8_t* at, std::uint16_t value)
{
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void putLittle32(std::uint8_t* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace detail

// BITMAPFILEHEADER followed by BITMAPINFOHEADER for layout.
[[nodiscard]] inline std::array<std::uint8_t, kBitmapHeaderSize>
bitmapHeader(const BitmapLayout& layout, std::int32_t xPixelsPerMetre, std::int32_t yPixelsPerMetre)
{
    using detail::putLittle16;
    using detail::putLittle32;
    std::array<std::uint8_t, kBitmapHeaderSize> header {};
    std::uint8_t* file = header.data();
    file[0] = 'B';
    file[1] = 'M';
    putLittle32(file + 2, static_cast<std::uint32_t>(layout.fileSize));
    putLittle32(file + 10, kBitmapHeaderSize);

    std::uint8_t* info = file + 14;
    putLittle32(info, 40);
    putLittle32(info + 4, static_cast<std::uint32_t>(layout.width));
    // Positive height: rows are stored bottom-up.
    putLittle32(info + 8, static_cast<std::uint32_t>(layout.height));
    putLittle16(info + 12, 1);
    putLittle16(info + 14, 24);
    putLittle32(info + 16, 0);  // BI_RGB
    putLittle32(info + 20, static_cast<std::uint32_t>(layout.fileSize - kBitmapHeaderSize));
    putLittle32(info + 24, static_cast<std::uint32_t>(xPixelsPerMetre));
    putLittle32(info + 28, static_cast<std::uint32_t>(yPixelsPerMetre));
    return header;
}

} // namespace orvimg
