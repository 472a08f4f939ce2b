// The reduced copy of a picture that the program shows on screen, made from
// the picture's rows as they are written, so that the program never has to
// read a large picture back to show it.
#pragma once

#include <cstdint>
#include <vector>

namespace orvimg {

class BitmapWriter;
struct BitmapLayout;

// The size of the screen copy of a width x height picture: the picture's own
// size when its longer side fits within limit, otherwise limit on the longer
// side and the other side in proportion, rounded (at least 1).
struct ScreenCopySize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};
[[nodiscard]] ScreenCopySize screenCopySize(std::int32_t width, std::int32_t height, std::int32_t limit);

// Each pixel of the copy is the average of the block of picture pixels it
// covers; rows may arrive in any order.
class ScreenCopy {
public:
    explicit ScreenCopy(std::int32_t limit) : limit_(limit) {}

    // Sets the picture's size; rows that follow belong to it.
    void start(std::int32_t width, std::int32_t height);
    // Adds one row of width blue-green-red pixels, counted from the top.
    void addRow(std::int32_t row, const std::uint8_t* bgr);
    // Writes the copy as packed pixels (packed_pixels.h) into the open, empty
    // file.
    [[nodiscard]] bool writeInto(int descriptor);

    [[nodiscard]] ScreenCopySize size() const { return size_; }

private:
    std::int32_t limit_;
    std::int32_t sourceHeight_ = 0;
    ScreenCopySize size_;
    std::vector<std::int32_t> rowOf_;         // copy row of each picture row
    std::vector<std::uint32_t> columnSpan_;   // picture columns that a copy column covers
    std::vector<std::uint32_t> rowSpan_;      // picture rows that a copy row covers
    std::vector<std::uint32_t> sums_;         // blue, green, red sums of each copy pixel
    // The rows of one copy row are first added column by column, a cheap
    // straight run over the row, and folded into the copy row's cells once.
    std::vector<std::uint32_t> pending_;      // per picture column and colour
    std::int32_t pendingCopyRow_ = -1;

    void foldPending();
};

// Has writer hand every row of the picture laid out as layout to screen, when
// there is one.
void feedScreenCopy(BitmapWriter& writer, const BitmapLayout& layout, ScreenCopy* screen);

} // namespace orvimg
