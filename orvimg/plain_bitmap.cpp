/*
 * Reads and rewrites uncompressed 24-bit bitmaps without a decoder. Inspection comes first: it
 * checks the header against the file's size and fills the PlainBitmap on whose geometry the row
 * offsets rest. Rewriting then sends the header and the rows, top row first, through a
 * BitmapWriter, either copied or turned a strip at a time. The descriptor is borrowed throughout,
 * so the caller keeps it open until the last row is read.
 */
#include "orvimg/plain_bitmap.h"

#include "orvimg/bitmap_file.h"
#include "orvimg/picture_limits.h"
#include "orvimg/screen_copy.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace orvimg {

namespace {

// Memory for one strip of turned rows.
constexpr std::size_t kStripBudget = 16u << 20;

std::uint32_t little32(const std::uint8_t* at)
{
    // Each byte is widened before its shift, since a top byte of 128 or more shifted by 24 would
    // overflow an int.
    return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16
        | std::uint32_t(at[3]) << 24;
}

std::uint16_t little16(const std::uint8_t* at)
{
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

bool readAt(int descriptor, void* data, std::size_t size, std::uint64_t offset)
{
    auto* bytes = static_cast<std::uint8_t*>(data);
    while (size > 0) {
        // Reads at an explicit offset and never moves the file position, so calls may come in any
        // order. A short read continues where it stopped.
        const ssize_t got = ::pread(descriptor, bytes, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means the file ended before size bytes arrived, which counts as failure just as an
        // error does.
        if (got <= 0)
            return false;
        bytes += got;
        size -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

// Offset of the row that is `row` rows from the top of the picture.
std::uint64_t rowOffset(const PlainBitmap& bitmap, std::int32_t row)
{
    // Bottom-up files store the last row first: with height 10, row 0 from the top is stored row
    // 9.
    const std::int32_t stored = bitmap.topDown ? row : bitmap.height - 1 - row;
    return bitmap.pixelOffset + std::uint64_t(bitmap.rowStride) * std::uint64_t(stored);
}

bool copyRows(const PlainBitmap& bitmap, BitmapWriter& writer)
{
    const std::size_t rowBytes = std::size_t(bitmap.width) * 3;
    // As many rows as fit the budget, but at least one and at most the height. A picture 4000 wide
    // has 12000-byte rows, so 1398 go in a strip; at height 3000 the strips are 1398, 1398 and 204
    // rows.
    const std::int32_t rowsPerStrip = static_cast<std::int32_t>(
        std::clamp<std::size_t>(kStripBudget / std::max<std::size_t>(rowBytes, 1), 1, std::size_t(bitmap.height)));
    bool readFailed = false;
    for (std::int32_t first = 0; first < bitmap.height && !readFailed; first += rowsPerStrip) {
        const std::int32_t count = std::min(rowsPerStrip, bitmap.height - first);
        const bool written = writer.writeRows(first, count, [&](std::int32_t row, std::uint8_t* bgr) {
            // The callback returns nothing, so a failed read is remembered here; later rows are
            // then skipped, the loop stops after this strip, and the function returns false even
            // if the writing succeeded.
            readFailed = readFailed || !readAt(bitmap.descriptor, bgr, rowBytes, rowOffset(bitmap, row));
        });
        if (!written)
            return false;
    }
    return !readFailed;
}

// Clockwise: the turned picture's row r, read left to right, is the source's
// column r read from the bottom up.
bool turnRowsClockwise(const PlainBitmap& bitmap, BitmapWriter& writer)
{
    const std::int32_t turnedWidth = bitmap.height;
    const std::int32_t turnedHeight = bitmap.width;
    const std::size_t turnedRowBytes = std::size_t(turnedWidth) * 3;
    // Each strip costs one pass over all source rows. A source 20000 wide and 15000 high gives
    // 45000-byte turned rows, 372 to a strip, hence 54 passes.
    const std::int32_t rowsPerStrip = static_cast<std::int32_t>(
        std::clamp<std::size_t>(kStripBudget / turnedRowBytes, 1, std::size_t(turnedHeight)));
    std::vector<std::uint8_t> strip;
    std::vector<std::uint8_t> sourcePiece;
    for (std::int32_t first = 0; first < turnedHeight; first += rowsPerStrip) {
        const std::int32_t count = std::min(rowsPerStrip, turnedHeight - first);
        // Gather source columns first .. first + count - 1 by reading each
        // source row's piece once, top to bottom.
        strip.resize(turnedRowBytes * std::size_t(count));
        sourcePiece.resize(std::size_t(count) * 3);
        for (std::int32_t sourceRow = 0; sourceRow < bitmap.height; ++sourceRow) {
            if (!readAt(bitmap.descriptor, sourcePiece.data(), sourcePiece.size(),
                        rowOffset(bitmap, sourceRow) + std::uint64_t(first) * 3))
                return false;
            // The bottom source row lands in the leftmost column. In a source 3 wide and 2 high,
            // row 1 goes to turned column 0 and row 0 to column 1.
            const std::size_t turnedColumn = std::size_t(bitmap.height - 1 - sourceRow);
            for (std::int32_t k = 0; k < count; ++k)
                std::memcpy(strip.data() + turnedRowBytes * std::size_t(k) + turnedColumn * 3,
                            sourcePiece.data() + std::size_t(k) * 3, 3);
        }
        const bool written = writer.writeRows(first, count, [&](std::int32_t row, std::uint8_t* bgr) {
            std::memcpy(bgr, strip.data() + turnedRowBytes * std::size_t(row - first), turnedRowBytes);
        });
        if (!written)
            return false;
    }
    return true;
}

} // namespace

bool readPlainBitmapRow(const PlainBitmap& bitmap, std::int32_t row, std::uint8_t* bgr)
{
    // The range check keeps the offset inside the pixel data. Only the pixels are read, not the
    // row's padding, so bgr needs width * 3 bytes.
    return row >= 0 && row < bitmap.height
        && readAt(bitmap.descriptor, bgr, std::size_t(bitmap.width) * 3, rowOffset(bitmap, row));
}

PlainBitmapCheck inspectPlainBitmap(int descriptor, PlainBitmap& bitmap)
{
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        return PlainBitmapCheck::NotPlain;
    std::uint8_t header[54];
    if (status.st_size < static_cast<off_t>(sizeof header) || !readAt(descriptor, header, sizeof header, 0))
        return PlainBitmapCheck::NotPlain;
    if (header[0] != 'B' || header[1] != 'M')
        return PlainBitmapCheck::NotPlain;
    const std::uint32_t infoSize = little32(header + 14);
    // BITMAPINFOHEADER and its later extensions (V2 to V5) share the first
    // 40 bytes; the older core header is left to the decoder.
    const bool infoHeader = infoSize == 40 || infoSize == 52 || infoSize == 56 || infoSize == 108
        || infoSize == 124;
    // One plane, 24 bits and no compression. Up to here a mismatch leaves the file to the decoder;
    // from here on a fault makes it Broken.
    if (!infoHeader || little16(header + 26) != 1 || little16(header + 28) != 24 || little32(header + 30) != 0)
        return PlainBitmapCheck::NotPlain;

    // Both sides are signed in the file, a negative height meaning top row first. In 64 bits even
    // the lowest 32-bit height can be negated; a negative width fails the size check.
    const std::int64_t width = static_cast<std::int32_t>(little32(header + 18));
    const std::int64_t signedHeight = static_cast<std::int32_t>(little32(header + 22));
    const std::int64_t height = signedHeight < 0 ? -signedHeight : signedHeight;
    if (!pictureSizeAllowed(width, height))
        return PlainBitmapCheck::Broken;
    const std::uint64_t pixelOffset = little32(header + 10);
    // Rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and a stride of 16.
    const std::uint64_t rowStride = (std::uint64_t(width) * 3 + 3) & ~std::uint64_t(3);
    // The pixels may not overlap the headers (offset at least 54 with a 40-byte info header), and
    // the file must hold every row, the last one's padding included. The sum is made in 64 bits so
    // that it cannot wrap.
    if (pixelOffset < 14 + infoSize
        || pixelOffset + rowStride * std::uint64_t(height) > static_cast<std::uint64_t>(status.st_size))
        return PlainBitmapCheck::Broken;

    bitmap.descriptor = descriptor;
    bitmap.width = static_cast<std::int32_t>(width);
    bitmap.height = static_cast<std::int32_t>(height);
    bitmap.topDown = signedHeight < 0;
    bitmap.pixelOffset = pixelOffset;
    bitmap.rowStride = static_cast<std::uint32_t>(rowStride);
    bitmap.xPixelsPerMetre = static_cast<std::int32_t>(little32(header + 38));
    bitmap.yPixelsPerMetre = static_cast<std::int32_t>(little32(header + 42));
    return PlainBitmapCheck::Plain;
}

bool rewritePlainBitmap(const PlainBitmap& bitmap, int destination, QuarterTurn turn, ScreenCopy* screen)
{
    const bool turned = turn == QuarterTurn::Clockwise;
    const BitmapLayout layout = turned ? bitmapLayout(bitmap.height, bitmap.width)
                                       : bitmapLayout(bitmap.width, bitmap.height);
    auto resolution = [](std::int32_t pixelsPerMetre) {
        return pixelsPerMetre > 0 ? pixelsPerMetre : kDefaultPixelsPerMetre;
    };
    // A quarter turn exchanges the axes, so their resolutions change places too; zero or negative
    // values fall back to the default.
    const std::int32_t xResolution = resolution(turned ? bitmap.yPixelsPerMetre : bitmap.xPixelsPerMetre);
    const std::int32_t yResolution = resolution(turned ? bitmap.xPixelsPerMetre : bitmap.yPixelsPerMetre);

    BitmapWriter writer(destination, layout);
    // Attached before the first row is written, so that the screen copy misses none.
    feedScreenCopy(writer, layout, screen);
    if (!writer.writeHeader(xResolution, yResolution))
        return false;
    return turned ? turnRowsClockwise(bitmap, writer) : copyRows(bitmap, writer);
}

} // namespace orvimg
