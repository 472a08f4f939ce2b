#include "orvimg/bitmap_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace orvimg {

namespace {

std::atomic<bool> ranOutOfRoom {false};

// Notes why a write just failed; false, for the caller to return.
bool failedWriting()
{
    if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)
        ranOutOfRoom.store(true);
    return false;
}

} // namespace

bool writeFailedForRoom() { return ranOutOfRoom.load(); }

bool writeAt(int descriptor, const void* data, std::size_t size, std::uint64_t offset)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t written = ::pwrite(descriptor, bytes, size, static_cast<off_t>(offset));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return failedWriting();
        }
        if (written == 0)
            return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
        offset += static_cast<std::uint64_t>(written);
    }
    return true;
}

BitmapWriter::BitmapWriter(int descriptor, const BitmapLayout& layout)
    : descriptor_(descriptor), layout_(layout)
{
}

bool BitmapWriter::writeHeader(std::int32_t xPixelsPerMetre, std::int32_t yPixelsPerMetre)
{
    // Sizing the file first lets the strips land in any order.
    if (::ftruncate(descriptor_, static_cast<off_t>(layout_.fileSize)) != 0)
        return failedWriting();
    const auto header = bitmapHeader(layout_, xPixelsPerMetre, yPixelsPerMetre);
    return writeAt(descriptor_, header.data(), header.size(), 0);
}

bool BitmapWriter::writeRows(std::int32_t firstRow, std::int32_t count, const RowFiller& fill)
{
    if (count <= 0 || firstRow < 0 || firstRow + count > layout_.height)
        return false;
    // In the file the strip's rows are contiguous and reversed: its last row
    // comes first. One write per strip.
    const std::size_t stride = layout_.rowStride;
    const std::size_t pixelBytes = std::size_t(layout_.width) * 3;
    // The buffer is kept from strip to strip; fillers write every pixel, so
    // only the padding at each row's end is cleared.
    if (strip_.size() < stride * static_cast<std::size_t>(count))
        strip_.resize(stride * static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        std::uint8_t* row = strip_.data() + stride * static_cast<std::size_t>(count - 1 - i);
        std::fill(row + pixelBytes, row + stride, std::uint8_t(0));
        fill(firstRow + i, row);
        if (observer_)
            observer_(firstRow + i, row);
    }
    const std::int32_t lowestStoredRow = layout_.height - (firstRow + count);
    return writeAt(descriptor_, strip_.data(), stride * static_cast<std::size_t>(count),
                   kBitmapHeaderSize + std::uint64_t(stride) * std::uint64_t(lowestStoredRow));
}

} // namespace orvimg
