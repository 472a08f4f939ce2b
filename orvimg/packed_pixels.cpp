#include "orvimg/packed_pixels.h"

#include <libdeflate.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <unistd.h>

namespace orvimg {

namespace {

constexpr std::array<std::uint8_t, 8> Signature {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// libdeflate's quickest level: a photo's screen copy comes to 57 % of its
// bitmap (the strongest levels: 54 %) in some 25 ms, where every level
// above costs a fifth more time for 4 % less.
constexpr int CompressionLevel = 1;
constexpr std::uint8_t FilterUp = 2;
constexpr std::size_t HeaderBytes = 13;

void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::uint32_t bigEndian(const std::uint8_t* bytes)
{
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 | bytes[3];
}

void putChunk(std::vector<std::uint8_t>& out, const char* type, const std::uint8_t* data, std::size_t size)
{
    putBigEndian(out, static_cast<std::uint32_t>(size));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    putBigEndian(out, libdeflate_crc32(0, out.data() + typeAt, size + 4));
}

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

struct CompressorDeleter {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};
struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* decompressor) const { libdeflate_free_decompressor(decompressor); }
};

std::uint8_t paeth(std::uint8_t left, std::uint8_t above, std::uint8_t aboveLeft)
{
    const int estimate = int(left) + int(above) - int(aboveLeft);
    const int toLeft = std::abs(estimate - int(left));
    const int toAbove = std::abs(estimate - int(above));
    const int toAboveLeft = std::abs(estimate - int(aboveLeft));
    if (toLeft <= toAbove && toLeft <= toAboveLeft)
        return left;
    return toAbove <= toAboveLeft ? above : aboveLeft;
}

// Undoes the row's filter in place, given the row above (zeros for the
// first); false for a filter PNG does not have.
bool unfilter(std::uint8_t filter, std::uint8_t* row, const std::uint8_t* above, std::size_t bytes)
{
    constexpr std::size_t Pixel = 3;
    switch (filter) {
    case 0:
        return true;
    case 1:
        for (std::size_t i = Pixel; i < bytes; ++i)
            row[i] = static_cast<std::uint8_t>(row[i] + row[i - Pixel]);
        return true;
    case 2:
        for (std::size_t i = 0; i < bytes; ++i)
            row[i] = static_cast<std::uint8_t>(row[i] + above[i]);
        return true;
    case 3:
        for (std::size_t i = 0; i < bytes; ++i)
            row[i] = static_cast<std::uint8_t>(row[i] + ((i >= Pixel ? row[i - Pixel] : 0) + above[i]) / 2);
        return true;
    case 4:
        for (std::size_t i = 0; i < bytes; ++i)
            row[i] = static_cast<std::uint8_t>(
                row[i] + paeth(i >= Pixel ? row[i - Pixel] : 0, above[i], i >= Pixel ? above[i - Pixel] : 0));
        return true;
    default:
        return false;
    }
}

// The picture's size and its compressed pixels, once every chunk's checksum
// holds; empty when the file is not one this code reads.
struct Chunks {
    QuickPngSize size;
    std::vector<std::uint8_t> pixels;
};

std::optional<Chunks> readChunks(const std::uint8_t* bytes, std::size_t size, std::int32_t longestSide,
                                 bool withPixels)
{
    if (size < Signature.size() || std::memcmp(bytes, Signature.data(), Signature.size()) != 0)
        return std::nullopt;
    Chunks chunks;
    bool header = false;
    for (std::size_t at = Signature.size();;) {
        if (size - at < 12)
            return std::nullopt;
        const std::uint32_t length = bigEndian(bytes + at);
        if (length > size - at - 12)
            return std::nullopt;
        const std::uint8_t* type = bytes + at + 4;
        const std::uint8_t* data = type + 4;
        if (withPixels && libdeflate_crc32(0, type, length + 4) != bigEndian(data + length))
            return std::nullopt;
        at += 12 + std::size_t(length);
        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (header || length != HeaderBytes)
                return std::nullopt;
            const std::uint32_t width = bigEndian(data);
            const std::uint32_t height = bigEndian(data + 4);
            // 8 bits, RGB, deflate, the one filter set, not interlaced.
            const std::array<std::uint8_t, 5> kind {8, 2, 0, 0, 0};
            if (width == 0 || height == 0 || width > std::uint32_t(longestSide) ||
                height > std::uint32_t(longestSide) || std::memcmp(data + 8, kind.data(), kind.size()) != 0)
                return std::nullopt;
            chunks.size = {std::int32_t(width), std::int32_t(height)};
            header = true;
            if (!withPixels)
                return chunks;
        } else if (!header) {
            return std::nullopt;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            chunks.pixels.insert(chunks.pixels.end(), data, data + length);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            return chunks;
        } else if ((type[0] & 0x20) == 0) {
            // A chunk the picture cannot be shown without.
            return std::nullopt;
        }
    }
}

} // namespace

bool writeQuickPng(int descriptor, std::int32_t width, std::int32_t height, const QuickPngRowSource& rows)
{
    if (width <= 0 || height <= 0)
        return false;
    const std::size_t rowBytes = std::size_t(width) * 3;
    std::vector<std::uint8_t> filtered((rowBytes + 1) * std::size_t(height));
    std::vector<std::uint8_t> above(rowBytes, 0);
    std::vector<std::uint8_t> row(rowBytes);
    for (std::int32_t y = 0; y < height; ++y) {
        rows(y, row.data());
        std::uint8_t* out = filtered.data() + std::size_t(y) * (rowBytes + 1);
        out[0] = FilterUp;
        for (std::size_t x = 0; x < rowBytes; x += 3) {
            // PNG keeps red, green, blue.
            out[1 + x] = static_cast<std::uint8_t>(row[x + 2] - above[x + 2]);
            out[2 + x] = static_cast<std::uint8_t>(row[x + 1] - above[x + 1]);
            out[3 + x] = static_cast<std::uint8_t>(row[x] - above[x]);
        }
        std::swap(above, row);
    }
    const std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(
        libdeflate_alloc_compressor(CompressionLevel));
    if (!compressor)
        return false;
    std::vector<std::uint8_t> compressed(libdeflate_zlib_compress_bound(compressor.get(), filtered.size()));
    const std::size_t compressedSize = libdeflate_zlib_compress(compressor.get(), filtered.data(), filtered.size(),
                                                                compressed.data(), compressed.size());
    if (compressedSize == 0)
        return false;
    filtered = {};

    std::vector<std::uint8_t> file(Signature.begin(), Signature.end());
    file.reserve(compressedSize + 64);
    std::vector<std::uint8_t> header;
    putBigEndian(header, static_cast<std::uint32_t>(width));
    putBigEndian(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});
    putChunk(file, "IHDR", header.data(), header.size());
    putChunk(file, "IDAT", compressed.data(), compressedSize);
    putChunk(file, "IEND", nullptr, 0);
    return writeAll(descriptor, file.data(), file.size());
}

std::optional<QuickPngSize> quickPngSize(const std::uint8_t* bytes, std::size_t size, std::int32_t longestSide)
{
    const std::optional<Chunks> chunks = readChunks(bytes, size, longestSide, false);
    if (!chunks)
        return std::nullopt;
    return chunks->size;
}

bool readQuickPng(const std::uint8_t* bytes, std::size_t size, std::int32_t longestSide, std::uint32_t* pixels,
                  std::size_t stride)
{
    const std::optional<Chunks> chunks = readChunks(bytes, size, longestSide, true);
    if (!chunks)
        return false;
    const std::size_t rowBytes = std::size_t(chunks->size.width) * 3;
    const std::size_t expected = (rowBytes + 1) * std::size_t(chunks->size.height);
    std::vector<std::uint8_t> raw(expected);
    const std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor(
        libdeflate_alloc_decompressor());
    std::size_t inflated = 0;
    if (!decompressor ||
        libdeflate_zlib_decompress(decompressor.get(), chunks->pixels.data(), chunks->pixels.size(), raw.data(),
                                   raw.size(), &inflated) != LIBDEFLATE_SUCCESS ||
        inflated != expected)
        return false;
    const std::vector<std::uint8_t> zeros(rowBytes, 0);
    const std::uint8_t* above = zeros.data();
    for (std::int32_t y = 0; y < chunks->size.height; ++y) {
        std::uint8_t* row = raw.data() + std::size_t(y) * (rowBytes + 1);
        if (!unfilter(row[0], row + 1, above, rowBytes))
            return false;
        std::uint32_t* out = pixels + std::size_t(y) * stride;
        for (std::int32_t x = 0; x < chunks->size.width; ++x) {
            const std::uint8_t* rgb = row + 1 + 3 * std::size_t(x);
            out[x] = 0xff000000u | std::uint32_t(rgb[0]) << 16 | std::uint32_t(rgb[1]) << 8 | rgb[2];
        }
        above = row + 1;
    }
    return true;
}

} // namespace orvimg
