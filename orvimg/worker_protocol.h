// What the library and its picture worker agree on: the worker is started
// as `orvimg_worker <source> <turn> [<screen limit>]`, writes the bitmap into
// the file open on descriptor 3 (and, with a screen limit, the reduced
// screen copy into the file open on descriptor 4), and ends with status 0
// when they are whole, kWorkerTooLarge for a picture over the size limit,
// kWorkerDiskFull when its output could not be written for want of room,
// any other status for a file it cannot read.
// Started as `orvimg_worker --formats`, it writes the table of the formats
// it reads (format_table.h, as text) into descriptor 3 instead.
#pragma once

#include "orvimg/plain_bitmap.h"

#include <cstring>
#include <optional>

namespace orvimg {

inline constexpr const char* kWorkerFileName = "orvimg_worker";
inline constexpr int kWorkerOutputDescriptor = 3;
inline constexpr int kWorkerScreenDescriptor = 4;
inline constexpr int kWorkerTooLarge = 3;
inline constexpr int kWorkerDiskFull = 4;
inline constexpr const char* kWorkerFormatsArgument = "--formats";

[[nodiscard]] inline const char* turnArgument(QuarterTurn turn)
{
    return turn == QuarterTurn::Clockwise ? "clockwise" : "none";
}

[[nodiscard]] inline std::optional<QuarterTurn> turnFromArgument(const char* argument)
{
    if (std::strcmp(argument, "none") == 0)
        return QuarterTurn::None;
    if (std::strcmp(argument, "clockwise") == 0)
        return QuarterTurn::Clockwise;
    return std::nullopt;
}

} // namespace orvimg
