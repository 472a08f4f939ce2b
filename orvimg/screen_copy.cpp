/*
 * Shrinks a picture by averaging while its rows stream past. feedScreenCopy sizes the copy and
 * registers addRow as the writer's row observer. Each row is added into pending_ at full picture
 * width, and foldPending then collapses those columns into the cells of one copy row in sums_.
 * Division waits until writeInto, which turns the sums into rounded averages, so start must come
 * before rows and writeInto after them.
 */
#include "orvimg/screen_copy.h"

#include "orvimg/bitmap_file.h"
#include "orvimg/packed_pixels.h"

#include <algorithm>
#include <cmath>

namespace orvimg {

namespace {

// Which copy cell each of count picture cells falls into (neighbouring
// runs of them), and how many picture cells each copy cell covers.
std::vector<std::int32_t> cellsOf(std::int32_t count, std::int32_t copyCount)
{
    std::vector<std::int32_t> cellOf(static_cast<std::size_t>(count));
    // The product is taken in 64 bits, as count times copyCount can exceed 32. Five cells into two
    // give 0, 0, 0, 1, 1: runs differ by at most one cell, and none is empty while copyCount is
    // not above count.
    for (std::int32_t i = 0; i < count; ++i)
        cellOf[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(std::int64_t(i) * copyCount / count);
    return cellOf;
}

std::vector<std::uint32_t> spansOf(const std::vector<std::int32_t>& cellOf, std::int32_t copyCount)
{
    std::vector<std::uint32_t> span(static_cast<std::size_t>(copyCount), 0);
    for (const std::int32_t cell : cellOf)
        ++span[static_cast<std::size_t>(cell)];
    return span;
}

} // namespace

ScreenCopySize screenCopySize(std::int32_t width, std::int32_t height, std::int32_t limit)
{
    const std::int32_t longer = std::max(width, height);
    // A limit of zero or less means no reduction. Empty or negative sizes pass through unchanged,
    // and writeInto refuses them later.
    if (width <= 0 || height <= 0 || limit <= 0 || longer <= limit)
        return {width, height};
    const double factor = double(limit) / double(longer);
    // With limit 1000, 4000 x 3000 becomes 1000 x 750; for 10000 x 3 the height rounds to 0 and is
    // raised to 1.
    return {std::max<std::int32_t>(1, static_cast<std::int32_t>(std::lround(width * factor))),
            std::max<std::int32_t>(1, static_cast<std::int32_t>(std::lround(height * factor)))};
}

void ScreenCopy::start(std::int32_t width, std::int32_t height)
{
    // Comes first, because the tables and sums below are sized from it.
    size_ = screenCopySize(width, height, limit_);
    sourceHeight_ = height;
    columnSpan_ = spansOf(cellsOf(width, size_.width), size_.width);
    rowOf_ = cellsOf(height, size_.height);
    rowSpan_ = spansOf(rowOf_, size_.height);
    sums_.assign(std::size_t(size_.width) * std::size_t(size_.height) * 3, 0);
    pending_.assign(std::size_t(width) * 3, 0);
    pendingCopyRow_ = -1;
}

void ScreenCopy::addRow(std::int32_t row, const std::uint8_t* bgr)
{
    if (row < 0 || row >= sourceHeight_)
        return;
    const std::int32_t copyRow = rowOf_[static_cast<std::size_t>(row)];
    // pending_ holds sums for one copy row at a time, so another row's sums must be folded away
    // before this row is added.
    if (copyRow != pendingCopyRow_) {
        foldPending();
        pendingCopyRow_ = copyRow;
    }
    // Blocks of a fixed length let the compiler add many values at once.
    constexpr std::size_t Block = 32;
    std::uint32_t* sum = pending_.data();
    const std::size_t values = pending_.size();
    std::size_t i = 0;
    for (; i + Block <= values; i += Block)
        for (std::size_t k = 0; k < Block; ++k)
            sum[i + k] += bgr[i + k];
    // The values left after the last full block: a width of 100 gives 300 values, 288 in blocks
    // and 12 here.
    for (; i < values; ++i)
        sum[i] += bgr[i];
    // Rows come top to bottom: the copy row is complete at its last row.
    // Folding early is harmless when they do not, since sums only add up.
    if (row + 1 == sourceHeight_ || rowOf_[static_cast<std::size_t>(row) + 1] != copyRow)
        foldPending();
}

void ScreenCopy::foldPending()
{
    if (pendingCopyRow_ < 0)
        return;
    std::uint32_t* sum = sums_.data() + std::size_t(pendingCopyRow_) * size_.width * 3;
    const std::uint32_t* column = pending_.data();
    // Each copy column covers a run of neighbouring picture columns.
    for (std::int32_t x = 0; x < size_.width; ++x, sum += 3) {
        std::uint32_t blue = 0;
        std::uint32_t green = 0;
        std::uint32_t red = 0;
        // column runs on from one copy column to the next; the spans add up to the picture's
        // width, so it ends exactly at the end of pending_.
        for (std::uint32_t n = columnSpan_[static_cast<std::size_t>(x)]; n > 0; --n, column += 3) {
            blue += column[0];
            green += column[1];
            red += column[2];
        }
        sum[0] += blue;
        sum[1] += green;
        sum[2] += red;
    }
    std::fill(pending_.begin(), pending_.end(), 0u);
    // Marks pending_ as empty, so a repeated fold returns at once.
    pendingCopyRow_ = -1;
}

bool ScreenCopy::writeInto(int descriptor)
{
    if (size_.width <= 0 || size_.height <= 0)
        return false;
    // Picks up rows still pending when the last copy row begun was not completed.
    foldPending();
    return writePackedPixels(descriptor, size_.width, size_.height, [this](std::int32_t row, std::uint8_t* bgr) {
        const std::uint32_t* sum = sums_.data() + std::size_t(row) * size_.width * 3;
        const std::uint32_t rows = rowSpan_[static_cast<std::size_t>(row)];
        for (std::int32_t x = 0; x < size_.width; ++x) {
            // Counts the picture pixels the cell covers, not the rows received, so a row that
            // never came weighs in as black.
            const std::uint32_t count = rows * columnSpan_[static_cast<std::size_t>(x)];
            for (int channel = 0; channel < 3; ++channel) {
                const std::uint32_t total = sum[3 * x + channel];
                bgr[3 * x + channel] = static_cast<std::uint8_t>(count ? (total + count / 2) / count : 0);
            }
        }
    });
}

void feedScreenCopy(BitmapWriter& writer, const BitmapLayout& layout, ScreenCopy* screen)
{
    if (!screen)
        return;
    screen->start(layout.width, layout.height);
    // The observer holds the bare pointer, so screen must outlive the writing of the rows.
    writer.observeRows([screen](std::int32_t row, const std::uint8_t* bgr) { screen->addRow(row, bgr); });
}

} // namespace orvimg
