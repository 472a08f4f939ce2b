// What the library and its picture worker agree on: the worker is started
// as `orvimg_worker <source> <turn> [<screen limit>]`, writes the bitmap into
// the file open on descriptor 3 (and, with a screen limit, the reduced
// screen copy into the file open on descriptor 4), and ends with status 0
// when they are whole, kWorkerTooLarge for a picture over the size limit,
// kWorkerDiskFull when its output could not be written for want of room,
// any other status for a file it cannot read.
// Started as `orvimg_worker --formats`, it writes the table of the formats
// it reads (format_table.h, as text) into descriptor 3 instead, and, when
// descriptor 4 is open, the walls it stands behind as
// "namespaces=<0|1> calls=<0|1> landlock=<version>".
// Other modes (output_picture.h), each ending with the same statuses:
//   --screen <source> <limit>: the screen copy into descriptor 4, the
//     picture's upright size as "<width> <height>" into descriptor 5;
//   --lossless <source> <limit>: a PNG into descriptor 3, the rest as
//     --screen does;
//   --render <source> <turns> <width> <height> <crop left> <crop top>
//     <crop width> <crop height> <sharpening> <dpi> [<profile> <intent>
//     <black point>]: the picture made at width x height, its crop as a
//     24-bit bitmap into descriptor 3 (or, when it is a pipe, its rows
//     as they are made: top first, blue-green-red, unpadded); with a
//     profile, in its colours, with intent "perceptual" or "relative" and
//     black point "on" or "off".
#pragma once

#include "orvimg/plain_bitmap.h"

#include <cstring>
#include <optional>

namespace orvimg {

inline constexpr const char* kWorkerFileName = "orvimg_worker";
// The folder beside the worker that holds its own ImageMagick policy.
inline constexpr const char* kWorkerMagickFolder = "orvimg_magick";
inline constexpr int kWorkerOutputDescriptor = 3;
inline constexpr int kWorkerScreenDescriptor = 4;
inline constexpr int kWorkerSizeDescriptor = 5;
inline constexpr int kWorkerWallsDescriptor = 4;
inline constexpr const char* kWorkerScreenArgument = "--screen";
inline constexpr const char* kWorkerLosslessArgument = "--lossless";
inline constexpr const char* kWorkerRenderArgument = "--render";
inline constexpr int kWorkerTooLarge = 3;
inline constexpr int kWorkerDiskFull = 4;
inline constexpr const char* kWorkerFormatsArgument = "--formats";
inline constexpr const char* kWorkerPerceptualArgument = "perceptual";
inline constexpr const char* kWorkerRelativeArgument = "relative";
inline constexpr const char* kWorkerOnArgument = "on";
inline constexpr const char* kWorkerOffArgument = "off";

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
