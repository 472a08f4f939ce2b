#include "orvimg/declared_data.h"

#include <cctype>
#include <cstring>
#include <limits>
#include <optional>
#include <unistd.h>

namespace orvimg {

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// A PNG's chunks are walked up to this many; a picture with more (a huge
// one, written in small pieces) is left to its loader past them.
constexpr int kMostChunksWalked = 100'000;

std::uint32_t big(const std::uint8_t* bytes)
{
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 | bytes[3];
}

bool pngRunsShort(int descriptor, std::int64_t size)
{
    std::int64_t at = sizeof kPngSignature;
    for (int chunk = 0; chunk < kMostChunksWalked && at < size; ++chunk) {
        std::uint8_t header[8];
        if (::pread(descriptor, header, sizeof header, at) != static_cast<ssize_t>(sizeof header))
            return true;
        const std::uint32_t length = big(header);
        // Length, type, data and check sum; lengths past 2^31 - 1 are
        // invalid in themselves.
        if (length > 0x7fffffffu || at + 12 + std::int64_t(length) > size)
            return true;
        if (std::memcmp(header + 4, "IEND", 4) == 0)
            return false;
        at += 12 + std::int64_t(length);
    }
    return false;
}

// Reads a portable anymap's header: its whole numbers after the magic,
// with comments and white space between them.
struct AnymapHeader {
    const char* text;
    std::size_t length;
    std::size_t at = 2;

    std::optional<std::int64_t> number()
    {
        for (;;) {
            while (at < length && std::isspace(static_cast<unsigned char>(text[at])))
                ++at;
            if (at < length && text[at] == '#') {
                while (at < length && text[at] != '\n' && text[at] != '\r')
                    ++at;
                continue;
            }
            break;
        }
        std::int64_t value = 0;
        const std::size_t start = at;
        while (at < length && std::isdigit(static_cast<unsigned char>(text[at])) && value < (1ll << 40))
            value = value * 10 + (text[at++] - '0');
        if (at == start || at >= length)
            return std::nullopt;
        return value;
    }
    // The floating-point scale of a PFM: skipped as text.
    bool skipWord()
    {
        while (at < length && std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
        const std::size_t start = at;
        while (at < length && !std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
        return at > start && at < length;
    }
};

bool anymapRunsShort(const char* text, std::size_t length, std::int64_t size)
{
    const char kind = text[1];
    AnymapHeader header {text, length};
    const auto width = header.number();
    const auto height = header.number();
    if (!width || !height || *width <= 0 || *height <= 0)
        return false;  // the loader refuses it itself
    const std::int64_t pixels = *width * *height;
    std::int64_t sampleBytes = 1;
    if (kind == '2' || kind == '3' || kind == '5' || kind == '6') {
        const auto most = header.number();
        if (!most)
            return false;
        sampleBytes = *most > 255 ? 2 : 1;
    } else if (kind == 'F' || kind == 'f') {
        if (!header.skipWord())
            return false;
        sampleBytes = 4;
    }
    // One white-space character ends the header of the binary kinds.
    const std::int64_t data = size - std::int64_t(header.at) - 1;
    const std::int64_t channels = kind == '3' || kind == '6' || kind == 'F' ? 3 : 1;
    std::int64_t least = 0;
    switch (kind) {
    case '1':  // a character a pixel at least
        least = pixels;
        break;
    case '2':
    case '3':  // a digit and a separator a sample, but the last
        least = 2 * pixels * channels - 1;
        break;
    case '4':
        least = *height * ((*width + 7) / 8);
        break;
    default:
        least = pixels * channels * sampleBytes;
        break;
    }
    return data < least;
}

} // namespace

bool fileEndsBeforeItsData(int descriptor, std::int64_t size)
{
    char start[512];
    const ssize_t length = ::pread(descriptor, start, sizeof start, 0);
    if (length < 8)
        return false;
    if (std::memcmp(start, kPngSignature, sizeof kPngSignature) == 0)
        return pngRunsShort(descriptor, size);
    if ((start[0] == 'P' && start[1] >= '1' && start[1] <= '6') || (start[0] == 'P' && (start[1] == 'F' || start[1] == 'f')))
        return std::isspace(static_cast<unsigned char>(start[2]))
            && anymapRunsShort(start, static_cast<std::size_t>(length), size);
    return false;
}

} // namespace orvimg
