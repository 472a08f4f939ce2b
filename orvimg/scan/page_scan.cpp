#include "orvimg/scan/page_scan.h"

#include "orvimg/picture_limits.h"
#include "orvimg/vips_picture.h"

#include <sane/saneopts.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace orvimg {

namespace {

constexpr double kScanDpi = 300.0;
constexpr std::size_t kReadChunk = 64 * 1024;

struct Frame {
    SANE_Parameters parameters {};
    std::vector<std::uint8_t> data;
};

int findOption(SANE_Handle scanner, const char* name)
{
    SANE_Int count = 0;
    if (sane_control_option(scanner, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
        return -1;
    for (SANE_Int index = 1; index < count; ++index) {
        const SANE_Option_Descriptor* option = sane_get_option_descriptor(scanner, index);
        if (option && option->name && std::strcmp(option->name, name) == 0 && SANE_OPTION_IS_ACTIVE(option->cap)
            && SANE_OPTION_IS_SETTABLE(option->cap))
            return index;
    }
    return -1;
}

void selectColourMode(SANE_Handle scanner)
{
    const int index = findOption(scanner, SANE_NAME_SCAN_MODE);
    if (index < 0)
        return;
    const SANE_Option_Descriptor* option = sane_get_option_descriptor(scanner, index);
    if (option->type != SANE_TYPE_STRING || option->constraint_type != SANE_CONSTRAINT_STRING_LIST)
        return;
    for (const SANE_String_Const* mode = option->constraint.string_list; *mode; ++mode) {
        if (std::strcmp(*mode, SANE_VALUE_SCAN_MODE_COLOR) == 0) {
            std::vector<char> value(static_cast<std::size_t>(std::max<SANE_Int>(option->size, 8)), 0);
            std::strncpy(value.data(), *mode, value.size() - 1);
            sane_control_option(scanner, index, SANE_ACTION_SET_VALUE, value.data(), nullptr);
            return;
        }
    }
}

// The allowed resolution nearest to wanted.
double nearestResolution(const SANE_Option_Descriptor& option, double wanted)
{
    const bool fixed = option.type == SANE_TYPE_FIXED;
    auto toDouble = [fixed](SANE_Word word) { return fixed ? SANE_UNFIX(word) : double(word); };
    if (option.constraint_type == SANE_CONSTRAINT_RANGE) {
        const SANE_Range& range = *option.constraint.range;
        double value = std::clamp(wanted, toDouble(range.min), toDouble(range.max));
        const double step = toDouble(range.quant);
        if (step > 0)
            value = toDouble(range.min) + std::round((value - toDouble(range.min)) / step) * step;
        return std::min(value, toDouble(range.max));
    }
    if (option.constraint_type == SANE_CONSTRAINT_WORD_LIST) {
        const SANE_Word* list = option.constraint.word_list;
        double best = toDouble(list[1]);
        for (SANE_Word i = 1; i <= list[0]; ++i) {
            if (std::abs(toDouble(list[i]) - wanted) < std::abs(best - wanted))
                best = toDouble(list[i]);
        }
        return best;
    }
    return wanted;
}

void selectResolution(SANE_Handle scanner)
{
    const int index = findOption(scanner, SANE_NAME_SCAN_RESOLUTION);
    if (index < 0)
        return;
    const SANE_Option_Descriptor* option = sane_get_option_descriptor(scanner, index);
    if ((option->type != SANE_TYPE_INT && option->type != SANE_TYPE_FIXED) || option->size != sizeof(SANE_Word))
        return;
    const double dpi = nearestResolution(*option, kScanDpi);
    SANE_Word value = option->type == SANE_TYPE_FIXED ? SANE_FIX(dpi) : static_cast<SANE_Word>(std::lround(dpi));
    sane_control_option(scanner, index, SANE_ACTION_SET_VALUE, &value, nullptr);
}

double currentResolution(SANE_Handle scanner)
{
    const int index = findOption(scanner, SANE_NAME_SCAN_RESOLUTION);
    if (index < 0)
        return 0.0;
    const SANE_Option_Descriptor* option = sane_get_option_descriptor(scanner, index);
    SANE_Word value = 0;
    if (option->size != sizeof(SANE_Word)
        || sane_control_option(scanner, index, SANE_ACTION_GET_VALUE, &value, nullptr) != SANE_STATUS_GOOD)
        return 0.0;
    if (option->type == SANE_TYPE_FIXED)
        return SANE_UNFIX(value);
    return option->type == SANE_TYPE_INT ? double(value) : 0.0;
}

ScanResult failure(ScanOutcome outcome, std::string error = {})
{
    ScanResult result;
    result.outcome = outcome;
    result.error = std::move(error);
    return result;
}

// Reads one frame to its end. A frame larger than the largest picture the
// library accepts is refused rather than read on without bound (a hand
// scanner does not tell its length beforehand).
ScanResult readFrame(SANE_Handle scanner, ScanProgress& progress, Frame& frame)
{
    const std::uint64_t byteLimit = std::uint64_t(kMaxPicturePixels) * 3 * 2;
    std::vector<SANE_Byte> chunk(kReadChunk);
    for (;;) {
        if (progress.cancelRequested)
            return failure(ScanOutcome::Cancelled);
        SANE_Int length = 0;
        const SANE_Status status = sane_read(scanner, chunk.data(), static_cast<SANE_Int>(chunk.size()), &length);
        if (status == SANE_STATUS_EOF)
            return failure(ScanOutcome::Scanned);
        if (status == SANE_STATUS_CANCELLED)
            return failure(ScanOutcome::Cancelled);
        if (status != SANE_STATUS_GOOD)
            return failure(ScanOutcome::Failed, sane_strstatus(status));
        frame.data.insert(frame.data.end(), chunk.begin(), chunk.begin() + std::max<SANE_Int>(length, 0));
        progress.bytesRead += std::max<SANE_Int>(length, 0);
        if (frame.data.size() > byteLimit)
            return failure(ScanOutcome::Failed, "the scanned picture is too large");
    }
}

int wholeLines(const Frame& frame)
{
    return static_cast<int>(frame.data.size() / std::size_t(frame.parameters.bytes_per_line));
}

// Copies a frame's rows (dropping line padding) into the page; grey line
// art (1 bit, set for black) becomes 8-bit grey.
void unpackSingleBand(const Frame& frame, int height, int band, ScannedPage& page)
{
    const SANE_Parameters& p = frame.parameters;
    const std::size_t sampleBytes = std::size_t(page.bytesPerSample);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* line = frame.data.data() + std::size_t(y) * std::size_t(p.bytes_per_line);
        std::uint8_t* out = page.samples.data() + std::size_t(y) * std::size_t(page.width) * std::size_t(page.bands) * sampleBytes;
        for (int x = 0; x < page.width; ++x) {
            std::uint8_t* sample = out + (std::size_t(x) * std::size_t(page.bands) + std::size_t(band)) * sampleBytes;
            if (p.depth == 1)
                *sample = (line[x / 8] & (0x80 >> (x % 8))) ? 0 : 255;
            else
                std::memcpy(sample, line + std::size_t(x) * sampleBytes, sampleBytes);
        }
    }
}

bool assemblePage(const std::vector<Frame>& frames, ScannedPage& page, std::string& error)
{
    const SANE_Parameters& first = frames.front().parameters;
    const bool interleaved = first.format == SANE_FRAME_RGB;
    const bool grey = first.format == SANE_FRAME_GRAY;
    if ((first.depth != 1 && first.depth != 8 && first.depth != 16) || (interleaved && first.depth == 1)) {
        error = "the scanner sends a kind of picture that cannot be read";
        return false;
    }
    page.width = first.pixels_per_line;
    page.bands = grey ? 1 : 3;
    page.bytesPerSample = first.depth == 16 ? 2 : 1;
    page.height = wholeLines(frames.front());
    for (const Frame& frame : frames) {
        if (frame.parameters.pixels_per_line != page.width || frame.parameters.depth != first.depth) {
            error = "the scanner's frames do not match";
            return false;
        }
        page.height = std::min(page.height, wholeLines(frame));
    }
    if (page.width <= 0 || page.height <= 0 || !pictureSizeAllowed(page.width, page.height)) {
        error = "the scanner sent no picture";
        return false;
    }
    const std::size_t rowBytes = std::size_t(page.width) * std::size_t(page.bands) * std::size_t(page.bytesPerSample);
    page.samples.assign(rowBytes * std::size_t(page.height), 0);
    if (interleaved) {
        for (int y = 0; y < page.height; ++y)
            std::memcpy(page.samples.data() + rowBytes * std::size_t(y),
                        frames.front().data.data() + std::size_t(y) * std::size_t(first.bytes_per_line), rowBytes);
        return true;
    }
    for (const Frame& frame : frames) {
        int band = 0;
        switch (frame.parameters.format) {
        case SANE_FRAME_GREEN: band = 1; break;
        case SANE_FRAME_BLUE: band = 2; break;
        default: band = 0; break;
        }
        unpackSingleBand(frame, page.height, grey ? 0 : band, page);
    }
    return true;
}

} // namespace

void prepareScanner(SANE_Handle scanner)
{
    selectColourMode(scanner);
    selectResolution(scanner);
}

ScanResult scanPage(SANE_Handle scanner, ScanProgress& progress)
{
    std::vector<Frame> frames;
    ScanResult result;
    for (;;) {
        SANE_Status status = sane_start(scanner);
        if (status != SANE_STATUS_GOOD) {
            result = failure(status == SANE_STATUS_CANCELLED ? ScanOutcome::Cancelled : ScanOutcome::Failed,
                             sane_strstatus(status));
            break;
        }
        Frame frame;
        status = sane_get_parameters(scanner, &frame.parameters);
        if (status != SANE_STATUS_GOOD || frame.parameters.bytes_per_line <= 0) {
            result = failure(ScanOutcome::Failed, sane_strstatus(status == SANE_STATUS_GOOD ? SANE_STATUS_INVAL : status));
            break;
        }
        if (frames.empty() && frame.parameters.lines > 0) {
            // Separate red, green and blue frames: the page is three frames long.
            const bool wholePageFrame
                = frame.parameters.format == SANE_FRAME_GRAY || frame.parameters.format == SANE_FRAME_RGB;
            progress.bytesExpected = std::int64_t(frame.parameters.bytes_per_line) * frame.parameters.lines
                * (wholePageFrame ? 1 : 3);
        }
        result = readFrame(scanner, progress, frame);
        if (result.outcome != ScanOutcome::Scanned)
            break;
        const bool last = frame.parameters.last_frame;
        frames.push_back(std::move(frame));
        if (last || frames.size() >= 3)
            break;
    }
    // Ends the page (and any scan still running) as SANE requires.
    sane_cancel(scanner);
    if (progress.cancelRequested)
        return failure(ScanOutcome::Cancelled);
    if (result.outcome != ScanOutcome::Scanned)
        return result;
    if (frames.empty() || !assemblePage(frames, result.page, result.error))
        return failure(ScanOutcome::Failed, result.error.empty() ? "the scanner sent no picture" : result.error);
    result.page.dpi = currentResolution(scanner);
    return result;
}

bool writeScannedPage(const ScannedPage& page, const std::string& destination)
{
    if (!startVips())
        return false;
    const VipsBandFormat format = page.bytesPerSample == 2 ? VIPS_FORMAT_USHORT : VIPS_FORMAT_UCHAR;
    VipsImage* raw = vips_image_new_from_memory(page.samples.data(), page.samples.size(), page.width,
                                                page.height, page.bands, format);
    if (!raw) {
        vips_error_clear();
        return false;
    }
    ImagePtr image(raw);
    VipsInterpretation interpretation;
    if (page.bands == 1)
        interpretation = page.bytesPerSample == 2 ? VIPS_INTERPRETATION_GREY16 : VIPS_INTERPRETATION_B_W;
    else
        interpretation = page.bytesPerSample == 2 ? VIPS_INTERPRETATION_RGB16 : VIPS_INTERPRETATION_sRGB;
    const double pixelsPerMillimetre = page.dpi > 0 ? page.dpi / 25.4 : 1.0;
    VipsImage* out = nullptr;
    image = adoptResult(vips_copy(image.get(), &out, "interpretation", interpretation, "xres", pixelsPerMillimetre,
                                  "yres", pixelsPerMillimetre, nullptr), out);
    if (!image)
        return false;
    ImagePtr bitmap = toBitmapColours(image.get());
    return bitmap && writeBitmapFile(bitmap.get(), destination);
}

} // namespace orvimg
