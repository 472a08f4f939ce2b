/*
 * Sets up a SANE scanner, reads one page from it frame by frame, and turns the samples into a
 * bitmap through libvips. prepareScanner belongs before scanPage, because the options have to be
 * in place when the scan starts. scanPage collects up to three frames, ends the SANE scan and has
 * assemblePage merge them; writeScannedPage works on the finished page alone and needs no scanner.
 * ScanProgress is shared with whoever watches the scan: byte counts go out through it and the
 * cancel request comes in.
 */
#include "orvimg/scan/page_scan.h"

#include "orvimg/picture_limits.h"
#include "orvimg/scan/scan_frames.h"
#include "orvimg/vips_picture.h"

#include <sane/saneopts.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace orvimg {

namespace {

constexpr double kScanDpi = 300.0;
constexpr std::size_t kReadChunk = 64 * 1024;

// Option 0 holds the number of options, so the search starts at 1. An option that is inactive or
// cannot be set counts as not found (-1), which lets callers leave the scanner's own setting
// alone.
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
    if (option->type != SANE_TYPE_STRING || option->constraint_type != SANE_CONSTRAINT_STRING_LIST
        || !option->constraint.string_list)
        return;
    for (const SANE_String_Const* mode = option->constraint.string_list; *mode; ++mode) {
        if (std::strcmp(*mode, SANE_VALUE_SCAN_MODE_COLOR) == 0) {
            // SANE expects a string buffer as large as the option's size, whatever the length of
            // the text. Zero filling and copying at most size - 1 characters keep the value
            // terminated.
            std::vector<char> value(static_cast<std::size_t>(std::max<SANE_Int>(option->size, 8)), 0);
            std::strncpy(value.data(), *mode, value.size() - 1);
            sane_control_option(scanner, index, SANE_ACTION_SET_VALUE, value.data(), nullptr);
            return;
        }
    }
}

void selectResolution(SANE_Handle scanner)
{
    const int index = findOption(scanner, SANE_NAME_SCAN_RESOLUTION);
    if (index < 0)
        return;
    const SANE_Option_Descriptor* option = sane_get_option_descriptor(scanner, index);
    // Only one word is passed below, so an option that holds an array of words is left alone.
    if ((option->type != SANE_TYPE_INT && option->type != SANE_TYPE_FIXED) || option->size != sizeof(SANE_Word))
        return;
    const std::optional<double> allowed = nearestResolution(*option, kScanDpi);
    if (!allowed)
        return;
    const double dpi = *allowed;
    // A fixed-point option takes the value times 65536: 300 dpi goes out as 19660800. An integer
    // option takes 300 itself.
    SANE_Word value = option->type == SANE_TYPE_FIXED ? SANE_FIX(dpi) : static_cast<SANE_Word>(std::lround(dpi));
    sane_control_option(scanner, index, SANE_ACTION_SET_VALUE, &value, nullptr);
}

// Asks the scanner rather than assuming the resolution that was requested, since the request may
// have been adjusted or refused. Returns 0.0 when the value cannot be read, which writeScannedPage
// treats as unknown.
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

// Despite its name this also builds the Scanned result, with no error text, by which readFrame
// reports the normal end of a frame.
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
ScanResult readFrame(SANE_Handle scanner, ScanProgress& progress, ScanFrame& frame)
{
    // Three samples of two bytes are the most a pixel can take, so no acceptable frame needs more
    // than 6 bytes a pixel. The limit is tested after each chunk is added, so a frame can pass it
    // by less than one chunk.
    const std::uint64_t byteLimit = std::uint64_t(kMaxPicturePixels) * 3 * 2;
    std::vector<SANE_Byte> chunk(kReadChunk);
    for (;;) {
        // Looked at between reads, so a cancel takes effect after the current sane_read returns at
        // the latest.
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
        if (length > static_cast<SANE_Int>(chunk.size()))
            return failure(ScanOutcome::Failed, "the scanner reports more bytes than it was asked for");
        // A negative length is taken as no bytes; used as it is, it would make the end of the
        // range precede its start.
        frame.data.insert(frame.data.end(), chunk.begin(), chunk.begin() + std::max<SANE_Int>(length, 0));
        progress.bytesRead += std::max<SANE_Int>(length, 0);
        if (frame.data.size() > byteLimit)
            return failure(ScanOutcome::Failed, "the scanned picture is too large");
    }
}

} // namespace

// The mode goes first: in SANE, setting one option can change which others are active and what
// values they allow. The resolution is therefore looked up afresh afterwards.
void prepareScanner(SANE_Handle scanner)
{
    selectColourMode(scanner);
    selectResolution(scanner);
}

// Every way out of the loop passes through sane_cancel below, so errors inside it break instead of
// returning.
ScanResult scanPage(SANE_Handle scanner, ScanProgress& progress)
{
    std::vector<ScanFrame> frames;
    ScanResult result;
    for (;;) {
        SANE_Status status = sane_start(scanner);
        if (status != SANE_STATUS_GOOD) {
            result = failure(status == SANE_STATUS_CANCELLED ? ScanOutcome::Cancelled : ScanOutcome::Failed,
                             sane_strstatus(status));
            break;
        }
        ScanFrame frame;
        status = sane_get_parameters(scanner, &frame.parameters);
        if (status != SANE_STATUS_GOOD) {
            result = failure(ScanOutcome::Failed, sane_strstatus(status));
            break;
        }
        // Refused before a byte is read: nothing of such a frame can be used.
        if (std::string problem = frameParametersProblem(frame.parameters); !problem.empty()) {
            result = failure(ScanOutcome::Failed, std::move(problem));
            break;
        }
        // Only the first frame sets the expectation. A length that is not known beforehand leaves
        // it at 0. A red frame of 2550 bytes by 3300 lines gives 2550 * 3300 * 3 = 25245000 bytes
        // for the page.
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
        // The count ends the loop even if the scanner never marks a last frame; a page has no use
        // for more than three.
        if (last || frames.size() >= 3)
            break;
    }
    // Ends the page (and any scan still running) as SANE requires.
    sane_cancel(scanner);
    // Tested before the outcome: cancelling can make a SANE call fail with some other status, and
    // the user should not be shown an error for it. A page that was completed just as Cancel came
    // is dropped too.
    if (progress.cancelRequested)
        return failure(ScanOutcome::Cancelled);
    if (result.outcome != ScanOutcome::Scanned)
        return result;
    if (!assemblePage(frames, result.page, result.error))
        return failure(ScanOutcome::Failed, result.error);
    result.page.dpi = currentResolution(scanner);
    return result;
}

bool writeScannedPage(const ScannedPage& page, const std::string& destination)
{
    if (!startVips())
        return false;
    const VipsBandFormat format = page.bytesPerSample == 2 ? VIPS_FORMAT_USHORT : VIPS_FORMAT_UCHAR;
    // libvips does not copy this memory, so page.samples has to stay unchanged for as long as the
    // images made from it are in use.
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
    // libvips counts resolution in pixels per millimetre: 300 dpi becomes 300 / 25.4, about 11.81.
    // An unknown resolution falls back to 1.0.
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
