/*
 * Packs a picture into a sixteen-byte header and one Zstandard frame of row differences, and
 * unpacks it again. The writer gathers the differences of the whole picture in memory, compresses
 * them in one call and writes header and frame together. The reader works the other way in small
 * steps: it checks the header, then the sizes the frame declares, and only then unpacks row by row
 * into the caller's pixels. Both sides take the row above the first as all zeros, so the first row
 * is stored as it is.
 */
#include "orvimg/packed_pixels.h"

#include <zstd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include <unistd.h>

namespace orvimg {

namespace {

// Binary from the first byte and broken by any text conversion, as PNG's
// signature is.
constexpr std::array<std::uint8_t, 8> Signature {0x89, 'Z', 'P', 'X', '\r', '\n', 0x1a, '\n'};
// The signature, then width and height (32 bits, little-endian).
constexpr std::size_t HeaderBytes = Signature.size() + 8;
// Zstandard's quickest level packs a screen copy as small as its stronger
// ones (the rows' differences are noise to any of them) in a tenth of the
// time.
constexpr int PackingLevel = 1;

void putLittleEndian(std::uint8_t* out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Each byte is widened to 32 unsigned bits before its shift; left as an int, a top byte of 0x80 or
// more shifted by 24 would reach the sign bit.
std::uint32_t littleEndian(const std::uint8_t* bytes)
{
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

// A write may take only part of the data, so the loop goes on from where the last one stopped. A
// call interrupted by a signal before it wrote anything is simply repeated.
bool writeAll(int descriptor, const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

struct ContextDeleter {
    void operator()(ZSTD_CCtx* context) const { ZSTD_freeCCtx(context); }
};
struct DecompressorDeleter {
    void operator()(ZSTD_DCtx* context) const { ZSTD_freeDCtx(context); }
};

} // namespace

bool writePackedPixels(int descriptor, std::int32_t width, std::int32_t height, const PackedPixelsRowSource& rows)
{
    if (width <= 0 || height <= 0)
        return false;
    // Widened before multiplying, since three times a large width would overflow 32 signed bits.
    const std::size_t rowBytes = std::size_t(width) * 3;
    std::vector<std::uint8_t> differences(rowBytes * std::size_t(height));
    std::vector<std::uint8_t> above(rowBytes, 0);
    std::vector<std::uint8_t> row(rowBytes);
    for (std::int32_t y = 0; y < height; ++y) {
        // After the first two rows this buffer still holds an older row, so the source must fill
        // all of its width x 3 bytes.
        rows(y, row.data());
        std::uint8_t* out = differences.data() + std::size_t(y) * rowBytes;
        // The difference wraps modulo 256 and the reader's sum wraps back: 10 below 250 is stored
        // as 16, and 250 + 16 = 266 is 10 again in a byte.
        for (std::size_t i = 0; i < rowBytes; ++i)
            out[i] = static_cast<std::uint8_t>(row[i] - above[i]);
        std::swap(above, row);
    }
    const std::unique_ptr<ZSTD_CCtx, ContextDeleter> context(ZSTD_createCCtx());
    // The checksum is asked for here because the reader has no other way to notice pixels that
    // changed but still unpack.
    if (!context || ZSTD_isError(ZSTD_CCtx_setParameter(context.get(), ZSTD_c_compressionLevel, PackingLevel)) ||
        ZSTD_isError(ZSTD_CCtx_setParameter(context.get(), ZSTD_c_checksumFlag, 1)))
        return false;
    // Sized for the worst case, so that differences which do not shrink still fit behind the
    // header.
    std::vector<std::uint8_t> file(HeaderBytes + ZSTD_compressBound(differences.size()));
    std::memcpy(file.data(), Signature.data(), Signature.size());
    putLittleEndian(file.data() + Signature.size(), static_cast<std::uint32_t>(width));
    putLittleEndian(file.data() + Signature.size() + 4, static_cast<std::uint32_t>(height));
    const std::size_t packed = ZSTD_compress2(context.get(), file.data() + HeaderBytes, file.size() - HeaderBytes,
                                              differences.data(), differences.size());
    if (ZSTD_isError(packed))
        return false;
    // Only the bytes the frame really took are written, not the whole buffer: the reader refuses a
    // file that goes on after its frame.
    return writeAll(descriptor, file.data(), HeaderBytes + packed);
}

bool arePackedPixels(const std::uint8_t* bytes, std::size_t size)
{
    return size >= Signature.size() && std::memcmp(bytes, Signature.data(), Signature.size()) == 0;
}

std::optional<PackedPixelsSize> packedPixelsSize(const std::uint8_t* bytes, std::size_t size,
                                                 std::int32_t longestSide)
{
    if (size < HeaderBytes || !arePackedPixels(bytes, size))
        return std::nullopt;
    const std::uint32_t width = littleEndian(bytes + Signature.size());
    const std::uint32_t height = littleEndian(bytes + Signature.size() + 4);
    // The limit is tested for being positive before it is made unsigned, or -1 would become a huge
    // limit. The sides are compared while still unsigned, so 0xffffffff is refused as too long
    // instead of turning into -1.
    if (longestSide <= 0 || width == 0 || height == 0 || width > std::uint32_t(longestSide) ||
        height > std::uint32_t(longestSide))
        return std::nullopt;
    return PackedPixelsSize {std::int32_t(width), std::int32_t(height)};
}

// The caller provides the room: stride counts pixels, not bytes, and is at least the width. Rows
// are stored before the checksum has been seen, so after false the pixels may be partly filled and
// mean nothing.
bool readPackedPixels(const std::uint8_t* bytes, std::size_t size, std::int32_t longestSide, std::uint32_t* pixels,
                      std::size_t stride)
{
    const std::optional<PackedPixelsSize> picture = packedPixelsSize(bytes, size, longestSide);
    if (!picture)
        return false;
    const std::size_t rowBytes = std::size_t(picture->width) * 3;
    const std::size_t expected = rowBytes * std::size_t(picture->height);
    const std::uint8_t* frame = bytes + HeaderBytes;
    const std::size_t frameBytes = size - HeaderBytes;
    // One frame that fills the rest of the file and says it holds exactly
    // the picture.
    if (ZSTD_findFrameCompressedSize(frame, frameBytes) != frameBytes ||
        ZSTD_getFrameContentSize(frame, frameBytes) != expected)
        return false;
    // Unpacked a row at a time into two rows that stay in the cache, the
    // row and the one above it.
    const std::unique_ptr<ZSTD_DCtx, DecompressorDeleter> context(ZSTD_createDCtx());
    if (!context)
        return false;
    std::vector<std::uint8_t> row(rowBytes);
    std::vector<std::uint8_t> above(rowBytes, 0);
    ZSTD_inBuffer input {frame, frameBytes, 0};
    std::size_t left = 1;  // 0 once the frame has ended and its checksum held
    for (std::int32_t y = 0; y < picture->height; ++y) {
        ZSTD_outBuffer output {row.data(), rowBytes, 0};
        while (output.pos < output.size) {
            // Both positions only ever grow, so an unchanged sum means that neither moved: the
            // input has run out before the row is full, and going on would loop forever.
            const std::size_t before = input.pos + output.pos;
            left = ZSTD_decompressStream(context.get(), &output, &input);
            if (ZSTD_isError(left) || input.pos + output.pos == before)
                return false;
        }
        std::uint32_t* out = pixels + std::size_t(y) * stride;
        for (std::int32_t x = 0; x < picture->width; ++x) {
            std::uint8_t* bgr = row.data() + 3 * std::size_t(x);
            const std::uint8_t* bgrAbove = above.data() + 3 * std::size_t(x);
            // Added in place, because the restored row, not its differences, is what the next row
            // is added to.
            bgr[0] = static_cast<std::uint8_t>(bgr[0] + bgrAbove[0]);
            bgr[1] = static_cast<std::uint8_t>(bgr[1] + bgrAbove[1]);
            bgr[2] = static_cast<std::uint8_t>(bgr[2] + bgrAbove[2]);
            // Blue 0x10, green 0x20 and red 0x30 become 0xff302010, fully opaque.
            out[x] = 0xff000000u | std::uint32_t(bgr[2]) << 16 | std::uint32_t(bgr[1]) << 8 | bgr[0];
        }
        std::swap(row, above);
    }
    // The frame ends here, its checksum holding, with nothing after it.
    std::uint8_t spare = 0;
    ZSTD_outBuffer rest {&spare, 1, 0};
    // The last row can be full before the decoder has taken in the frame's end and checksum, so it
    // gets one more call. The single spare byte shows whether more pixels would have come. When
    // the frame has already ended there is no call, as that would start on a new frame.
    if (left != 0)
        left = ZSTD_decompressStream(context.get(), &rest, &input);
    return left == 0 && rest.pos == 0 && input.pos == input.size;
}

} // namespace orvimg
