// The picture size a file's first bytes declare, for the formats whose
// loaders give up on a huge picture before telling its size: ImageMagick
// (BMP, PSD) stops at its own, lower limits with a plain "cannot read", and
// libwebp refuses a canvas larger than the picture it holds. Reading the
// size here lets the worker call such a file too large rather than damaged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace orvimg {

struct DeclaredSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// How many of a file's first bytes declaredSize needs to see.
inline constexpr std::size_t kDeclaredSizeHeaderBytes = 32;

// The width and height that header (a file's first bytes) declares, for a
// Windows or OS/2 bitmap, a Photoshop file or an extended WebP file;
// nothing for other formats or a header cut short.
[[nodiscard]] std::optional<DeclaredSize> declaredSize(const std::uint8_t* header, std::size_t length);

} // namespace orvimg
