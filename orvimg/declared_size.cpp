#include "orvimg/declared_size.h"

#include <cstdlib>
#include <cstring>

namespace orvimg {

namespace {

std::uint32_t little(const std::uint8_t* bytes, int count)
{
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

std::uint32_t big(const std::uint8_t* bytes, int count)
{
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

bool startsWith(const std::uint8_t* header, std::size_t length, std::size_t at, const char* text)
{
    const std::size_t size = std::strlen(text);
    return length >= at + size && std::memcmp(header + at, text, size) == 0;
}

// "BM", the file header (14 bytes), then the information header, whose
// first field is its own size: 12 bytes in OS/2's 16-bit form, 40 and up
// in Windows' 32-bit one, where a negative height means rows top-down.
std::optional<DeclaredSize> bitmapSize(const std::uint8_t* header, std::size_t length)
{
    if (length < 26)
        return std::nullopt;
    const std::uint32_t infoSize = little(header + 14, 4);
    if (infoSize == 12)
        return DeclaredSize {little(header + 18, 2), little(header + 20, 2)};
    if (infoSize < 40)
        return std::nullopt;
    const auto width = static_cast<std::int32_t>(little(header + 18, 4));
    const auto height = static_cast<std::int32_t>(little(header + 22, 4));
    return DeclaredSize {width, std::llabs(height)};
}

// "8BPS", version, 6 reserved bytes, channels, then height and width.
std::optional<DeclaredSize> photoshopSize(const std::uint8_t* header, std::size_t length)
{
    if (length < 22)
        return std::nullopt;
    return DeclaredSize {big(header + 18, 4), big(header + 14, 4)};
}

// "RIFF", size, "WEBP", then the first chunk. Only the extended form's
// VP8X chunk can declare more than 300 megapixels: a canvas of up to
// 2^24 x 2^24 pixels, stored less one. A plain lossy or lossless picture
// has 14 bits a side, 268 megapixels at most.
std::optional<DeclaredSize> webpSize(const std::uint8_t* header, std::size_t length)
{
    if (!startsWith(header, length, 12, "VP8X") || length < 30)
        return std::nullopt;
    return DeclaredSize {std::int64_t(little(header + 24, 3)) + 1, std::int64_t(little(header + 27, 3)) + 1};
}

} // namespace

std::optional<DeclaredSize> declaredSize(const std::uint8_t* header, std::size_t length)
{
    if (startsWith(header, length, 0, "BM"))
        return bitmapSize(header, length);
    if (startsWith(header, length, 0, "8BPS"))
        return photoshopSize(header, length);
    if (startsWith(header, length, 0, "RIFF") && startsWith(header, length, 8, "WEBP"))
        return webpSize(header, length);
    return std::nullopt;
}

} // namespace orvimg
