// Uncompressed 24-bit Windows bitmaps, the kind this library writes and the
// program passes back for a quarter turn, read and rewritten directly: no
// decoder is needed, and rows are read from the file a strip at a time.
// Every other bitmap goes through the general decoder.
#pragma once

#include <cstdint>
#include <string>

namespace orvimg {

class ScreenCopy;

enum class QuarterTurn { None, Clockwise };

struct PlainBitmap {
    int descriptor = -1;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool topDown = false;
    std::uint64_t pixelOffset = 0;
    std::uint32_t rowStride = 0;
    std::int32_t xPixelsPerMetre = 0;
    std::int32_t yPixelsPerMetre = 0;
};

enum class PlainBitmapCheck {
    NotPlain,  // not an uncompressed 24-bit bitmap: leave it to the decoder
    Broken,    // claims to be one but is truncated, malformed or too large
    Plain,
};

// Looks at the open file's header and fills bitmap when it is a plain one.
[[nodiscard]] PlainBitmapCheck inspectPlainBitmap(int descriptor, PlainBitmap& bitmap);

// Reads the row that is `row` rows from the top: width blue-green-red
// pixels into bgr. False when the file cannot be read there.
[[nodiscard]] bool readPlainBitmapRow(const PlainBitmap& bitmap, std::int32_t row, std::uint8_t* bgr);

// Writes bitmap, turned as asked, as a 24-bit bitmap into the open, empty
// file destination; screen, when given, gets every row.
[[nodiscard]] bool rewritePlainBitmap(const PlainBitmap& bitmap, int destination, QuarterTurn turn,
                                      ScreenCopy* screen = nullptr);

} // namespace orvimg
