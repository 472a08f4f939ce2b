/*
 * Checks the frames a scanner delivers and merges them into one page of tightly packed,
 * interleaved samples; it also picks the resolution to ask for. frameParametersProblem comes
 * first, because the later size arithmetic relies on the depths, widths and line lengths it lets
 * through. assemblePage repeats that check, fixes the page's size from the data that really
 * arrived, and then copies whole rows for RGB or fills one band at a time for the other formats.
 * Nothing here calls the scanner.
 */
#include "orvimg/scan/scan_frames.h"

#include "orvimg/picture_limits.h"
#include "orvimg/scan/page_scan.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace orvimg {

namespace {

bool wholePageFormat(SANE_Frame format) { return format == SANE_FRAME_GRAY || format == SANE_FRAME_RGB; }

// The bytes one line of the frame needs for its pixels.
std::int64_t bytesNeededPerLine(const SANE_Parameters& p)
{
    // Computed in 64 bits, so a wide line cannot overflow. One-bit lines round up to whole bytes:
    // 2551 pixels need (2551 + 7) / 8 = 319. A 16-bit RGB line of 100 pixels needs 300 * 2 = 600.
    const std::int64_t samples = std::int64_t(p.pixels_per_line) * (p.format == SANE_FRAME_RGB ? 3 : 1);
    return p.depth == 1 ? (samples + 7) / 8 : samples * (p.depth / 8);
}

// Counts from the bytes received, not from the announced number of lines, and drops an unfinished
// last line: 1000500 bytes at 2550 a line give 392. Needs bytes_per_line above zero. The cap
// bounds the count before it becomes an int.
int wholeLines(const ScanFrame& frame)
{
    const std::size_t lines = frame.data.size() / std::size_t(frame.parameters.bytes_per_line);
    return static_cast<int>(std::min<std::size_t>(lines, std::size_t(kMaxPicturePixels)));
}

// Red and the whole-page formats share band 0, so callers tell them apart with wholePageFormat.
int bandOf(SANE_Frame format)
{
    switch (format) {
    case SANE_FRAME_GREEN: return 1;
    case SANE_FRAME_BLUE: return 2;
    default: return 0;
    }
}

// Copies a frame's rows (dropping line padding) into one band of the page;
// grey line art (1 bit, set for black) becomes 8-bit grey.
void unpackSingleBand(const ScanFrame& frame, int band, ScannedPage& page)
{
    const SANE_Parameters& p = frame.parameters;
    const std::size_t sampleBytes = std::size_t(page.bytesPerSample);
    const std::size_t rowBytes = std::size_t(page.width) * std::size_t(page.bands) * sampleBytes;
    for (int y = 0; y < page.height; ++y) {
        const std::uint8_t* line = frame.data.data() + std::size_t(y) * std::size_t(p.bytes_per_line);
        std::uint8_t* out = page.samples.data() + std::size_t(y) * rowBytes;
        for (int x = 0; x < page.width; ++x) {
            // Samples of one pixel lie side by side: pixel 2 of the green band, with three 8-bit
            // bands, goes to byte 2 * 3 + 1 = 7 of the row.
            std::uint8_t* sample = out + (std::size_t(x) * std::size_t(page.bands) + std::size_t(band)) * sampleBytes;
            // The leftmost pixel is the highest bit: pixel 10 is tested in byte 1 with 0x80 >> 2 =
            // 0x20.
            if (p.depth == 1)
                *sample = (line[x / 8] & (0x80 >> (x % 8))) ? 0 : 255;
            else
                std::memcpy(sample, line + std::size_t(x) * sampleBytes, sampleBytes);
        }
    }
}

// The frames that make the page: the first alone when it holds the whole
// page, otherwise one red, one green and one blue frame.
bool framesMakeAPage(const std::vector<ScanFrame>& frames, std::string& error)
{
    // Needs at least one frame. The colour frames may come in any order, but a repeated colour or
    // a whole-page frame among them is refused.
    const SANE_Parameters& first = frames.front().parameters;
    if (wholePageFormat(first.format))
        return true;
    bool seen[3] = {false, false, false};
    for (const ScanFrame& frame : frames) {
        const SANE_Frame format = frame.parameters.format;
        if (wholePageFormat(format) || seen[bandOf(format)]) {
            error = "the scanner's frames do not match";
            return false;
        }
        seen[bandOf(format)] = true;
    }
    if (!seen[0] || !seen[1] || !seen[2]) {
        error = "the scanner sent only part of the colours";
        return false;
    }
    return true;
}

} // namespace

// Returns an empty string when the frame can be used. The number of lines is not checked, since a
// scanner may not know it beforehand.
std::string frameParametersProblem(const SANE_Parameters& p)
{
    switch (p.format) {
    case SANE_FRAME_GRAY:
    case SANE_FRAME_RGB:
    case SANE_FRAME_RED:
    case SANE_FRAME_GREEN:
    case SANE_FRAME_BLUE:
        break;
    default:
        return "the scanner sends a kind of picture that cannot be read";
    }
    // One bit per sample is accepted for grey only. This comes before the line length test, whose
    // arithmetic holds just for these depths.
    if ((p.depth != 1 && p.depth != 8 && p.depth != 16) || (p.depth == 1 && p.format != SANE_FRAME_GRAY))
        return "the scanner sends a kind of picture that cannot be read";
    if (p.pixels_per_line <= 0 || p.pixels_per_line > kMaxPicturePixels)
        return "the scanner reports a line width of " + std::to_string(p.pixels_per_line) + " pixels";
    // Longer lines are fine, as the excess is padding that gets dropped; shorter ones would make
    // the row copies read past the line.
    if (p.bytes_per_line <= 0 || p.bytes_per_line < bytesNeededPerLine(p))
        return "the scanner reports lines of " + std::to_string(p.bytes_per_line) + " bytes, too short for "
            + std::to_string(p.pixels_per_line) + " pixels";
    return {};
}

// On failure the page may already have some of its fields set, so it is to be used only after
// true.
bool assemblePage(const std::vector<ScanFrame>& frames, ScannedPage& page, std::string& error)
{
    if (frames.empty()) {
        error = "the scanner sent no picture";
        return false;
    }
    for (const ScanFrame& frame : frames) {
        error = frameParametersProblem(frame.parameters);
        if (!error.empty())
            return false;
    }
    if (!framesMakeAPage(frames, error))
        return false;
    const SANE_Parameters& first = frames.front().parameters;
    const bool wholePage = wholePageFormat(first.format);
    const std::size_t frameCount = wholePage ? 1 : frames.size();
    page.width = first.pixels_per_line;
    page.bands = first.format == SANE_FRAME_GRAY ? 1 : 3;
    page.bytesPerSample = first.depth == 16 ? 2 : 1;
    page.height = wholeLines(frames.front());
    for (std::size_t index = 0; index < frameCount; ++index) {
        const SANE_Parameters& p = frames[index].parameters;
        if (p.pixels_per_line != page.width || p.depth != first.depth) {
            error = "the scanner's frames do not match";
            return false;
        }
        // The shortest frame decides: 3300, 3300 and 3298 lines make a page of 3298, so every row
        // has all its colours.
        page.height = std::min(page.height, wholeLines(frames[index]));
    }
    if (page.height <= 0 || !pictureSizeAllowed(page.width, page.height)) {
        error = "the scanner sent no picture";
        return false;
    }
    const std::size_t rowBytes = std::size_t(page.width) * std::size_t(page.bands) * std::size_t(page.bytesPerSample);
    page.samples.assign(rowBytes * std::size_t(page.height), 0);
    if (first.format == SANE_FRAME_RGB) {
        // RGB frames are already interleaved as the page needs them, so each row is copied whole,
        // without the padding at its end.
        for (int y = 0; y < page.height; ++y)
            std::memcpy(page.samples.data() + rowBytes * std::size_t(y),
                        frames.front().data.data() + std::size_t(y) * std::size_t(first.bytes_per_line), rowBytes);
        return true;
    }
    for (std::size_t index = 0; index < frameCount; ++index)
        unpackSingleBand(frames[index], wholePage ? 0 : bandOf(frames[index].parameters.format), page);
    return true;
}

// Returns nothing when the constraint is unusable, and the wanted value itself when the option has
// no range or list.
std::optional<double> nearestResolution(const SANE_Option_Descriptor& option, double wanted)
{
    const bool fixed = option.type == SANE_TYPE_FIXED;
    auto toDouble = [fixed](SANE_Word word) { return fixed ? SANE_UNFIX(word) : double(word); };
    if (option.constraint_type == SANE_CONSTRAINT_RANGE) {
        const SANE_Range* range = option.constraint.range;
        if (!range || range->min > range->max)
            return std::nullopt;
        double value = std::clamp(wanted, toDouble(range->min), toDouble(range->max));
        const double step = toDouble(range->quant);
        // Steps count from the minimum, not from zero: with 75 to 1200 in steps of 100, a wish for
        // 300 gives 75 + round(2.25) * 100 = 275.
        if (step > 0)
            value = toDouble(range->min) + std::round((value - toDouble(range->min)) / step) * step;
        // Rounding up can pass the maximum: with 75 to 240 in steps of 100, 240 rounds to 275 and
        // is brought back to 240.
        return std::min(value, toDouble(range->max));
    }
    if (option.constraint_type == SANE_CONSTRAINT_WORD_LIST) {
        // The first word is the number of values that follow.
        const SANE_Word* list = option.constraint.word_list;
        if (!list || list[0] <= 0)
            return std::nullopt;
        double best = toDouble(list[1]);
        for (SANE_Word i = 2; i <= list[0]; ++i) {
            // The strict comparison keeps the earlier value on a tie: for 300, a list of 200 and
            // 400 gives 200.
            if (std::abs(toDouble(list[i]) - wanted) < std::abs(best - wanted))
                best = toDouble(list[i]);
        }
        return best;
    }
    return wanted;
}

} // namespace orvimg
