#include "orvimg/output_picture.h"

#include "orvimg/orvimg.h"
#include "orvimg/picture_convert.h"
#include "orvimg/picture_limits.h"
#include "orvimg/plain_bitmap.h"
#include "orvimg/printer_colours.h"
#include "orvimg/screen_copy.h"
#include "orvimg/vips_picture.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace orvimg {

namespace {

// A picture file opened for reading: the library's own plain bitmaps (the
// scanner's page, GIMP's pictures, the stores of earlier versions) are read
// here; every other file goes to the loader libvips picks.
struct Source {
    std::string path;
    UprightSize size;
    ImagePtr plain;  // the plain bitmap as RGB; null for other files
    bool cmyk = false;
};

// The bitmap copied row by row, top row first and in red-green-blue, into a
// file of libvips' own layout in the worker's temporary folder, from which
// libvips reads any part at once. (Resampled straight from the bitmap
// mapped as it lies, libvips asks for small pieces many times over and a
// large picture takes minutes.)
ImagePtr plainBitmapImage(const PlainBitmap& bitmap)
{
    ImagePtr image(vips_image_new_temp_file("%s.v"));
    if (!image)
        return {};
    vips_image_init_fields(image.get(), bitmap.width, bitmap.height, 3, VIPS_FORMAT_UCHAR, VIPS_CODING_NONE,
                           VIPS_INTERPRETATION_sRGB, 1.0, 1.0);
    if (vips_image_write_prepare(image.get()) != 0) {
        vips_error_clear();
        return {};
    }
    std::vector<std::uint8_t> line(std::size_t(bitmap.width) * 3);
    for (std::int32_t row = 0; row < bitmap.height; ++row) {
        if (!readPlainBitmapRow(bitmap, row, line.data()))
            return {};
        for (std::size_t x = 0; x < line.size(); x += 3)
            std::swap(line[x], line[x + 2]);
        if (vips_image_write_line(image.get(), row, reinterpret_cast<VipsPel*>(line.data())) != 0) {
            vips_error_clear();
            return {};
        }
    }
    return image;
}

OutputEnd openSource(const char* path, Source& source)
{
    if (!path || !*path || !startVips())
        return OutputEnd::Unreadable;
    source.path = path;
    const int descriptor = ::open(path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return OutputEnd::Unreadable;
    struct stat status {};
    PlainBitmap bitmap;
    const bool regular = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    const bool tooLarge = regular && fileDeclaresTooLarge(descriptor);
    const PlainBitmapCheck check = regular && !tooLarge ? inspectPlainBitmap(descriptor, bitmap)
                                                        : PlainBitmapCheck::Broken;
    if (check == PlainBitmapCheck::Plain) {
        source.plain = plainBitmapImage(bitmap);
        source.size = {bitmap.width, bitmap.height};
    }
    ::close(descriptor);
    if (tooLarge)
        return OutputEnd::TooLarge;
    if (check == PlainBitmapCheck::Broken)
        return OutputEnd::Unreadable;
    if (check == PlainBitmapCheck::Plain)
        return source.plain ? OutputEnd::Done : OutputEnd::Unreadable;

    bool overLimit = false;
    const PictureFile file = openPicture(source.path, &overLimit);
    if (!file.image)
        return overLimit ? OutputEnd::TooLarge : OutputEnd::Unreadable;
    const bool sideways = standsSideways(file.image.get());
    source.cmyk = file.image->Type == VIPS_INTERPRETATION_CMYK;
    source.size = {sideways ? file.image->Ysize : file.image->Xsize, sideways ? file.image->Xsize : file.image->Ysize};
    return OutputEnd::Done;
}

// The picture upright at exactly width x height, in one resampling: libvips'
// thumbnail shrinks on load where the format can do so exactly (JPEG's
// eighths, a vector page drawn at the size) and resamples the rest with
// Lanczos3; it enlarges with bicubic interpolation, which rings less than
// Lanczos3 where a small picture is blown up.
ImagePtr resampled(const Source& source, std::int32_t width, std::int32_t height)
{
    VipsImage* out = nullptr;
    if (source.plain)
        return adoptResult(vips_thumbnail_image(source.plain.get(), &out, width, "height", height, "size",
                                                VIPS_SIZE_FORCE, nullptr),
                           out);
    return adoptResult(vips_thumbnail(source.path.c_str(), &out, width, "height", height, "size", VIPS_SIZE_FORCE,
                                      "fail_on", VIPS_FAIL_ON_ERROR, nullptr),
                       out);
}

// libvips' thumbnail brings a CMYK picture to sRGB on its own, with an
// intent of its own; for a printer's profile the picture is resampled in
// its own inks instead (upright, Lanczos3 to reduce, bicubic to enlarge),
// so that it is converted once, from its profile to the printer's.
ImagePtr resampledInOwnColours(const Source& source, std::int32_t width, std::int32_t height)
{
    ImagePtr upright = loadPicture(source.path, QuarterTurn::None);
    if (!upright)
        return {};
    const double horizontal = double(width) / upright->Xsize;
    const double vertical = double(height) / upright->Ysize;
    const VipsKernel kernel = horizontal * vertical > 1.0 ? VIPS_KERNEL_CUBIC : VIPS_KERNEL_LANCZOS3;
    VipsImage* out = nullptr;
    ImagePtr image = adoptResult(
        vips_resize(upright.get(), &out, horizontal, "vscale", vertical, "kernel", kernel, nullptr), out);
    if (image && (image->Xsize != width || image->Ysize != height))
        image = adoptResult(vips_embed(image.get(), &out, 0, 0, width, height, "extend", VIPS_EXTEND_COPY, nullptr),
                            out);
    return image;
}

ImagePtr inBitmapColours(ImagePtr image)
{
    return image ? toBitmapColours(image.get()) : ImagePtr();
}

// A rectangle of a picture: left, top, width, height.
struct Area {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// Where area of the picture turned by quarterTurns clockwise (turnedWidth x
// turnedHeight) lies in the picture before the turn.
Area beforeTurn(const Area& area, int quarterTurns, std::int32_t turnedWidth, std::int32_t turnedHeight)
{
    switch (quarterTurns) {
    case 1:  // a column of the turned picture is a row of the original, from the bottom
        return {area.top, turnedWidth - (area.left + area.width), area.height, area.width};
    case 2:
        return {turnedWidth - (area.left + area.width), turnedHeight - (area.top + area.height), area.width,
                area.height};
    case 3:
        return {turnedHeight - (area.top + area.height), area.left, area.height, area.width};
    default:
        return area;
    }
}

// The crop grown by the reach of the sharpening on every side, within the
// picture: sharpened on its own, the crop then has every pixel it would have
// as part of the whole picture (past the picture's edges both repeat the
// edge pixels).
Area sharpenedReach(const RenderRequest& request, const UnsharpMask& mask)
{
    // libvips' Gaussian mask ends where it falls below a fifth of its peak,
    // within two sigmas; three leave room for its rounding.
    const std::int32_t reach = mask.amount > 0.0 ? std::int32_t(std::ceil(3.0 * mask.sigma)) + 1 : 0;
    const std::int32_t left = std::max(0, request.cropLeft - reach);
    const std::int32_t top = std::max(0, request.cropTop - reach);
    const std::int32_t right = std::min(request.width, request.cropLeft + request.cropWidth + reach);
    const std::int32_t bottom = std::min(request.height, request.cropTop + request.cropHeight + reach);
    return {left, top, right - left, bottom - top};
}

ImagePtr extracted(ImagePtr image, const Area& area)
{
    if (!image)
        return image;
    VipsImage* out = nullptr;
    return adoptResult(vips_extract_area(image.get(), &out, area.left, area.top, area.width, area.height, nullptr),
                       out);
}

// Turning reads the picture out of order, which a picture streamed from
// its file cannot do: the part to turn (only what is printed) goes through
// a temporary file first (in the worker's temporary folder), never whole
// into memory.
ImagePtr turned(ImagePtr image, int quarterTurns)
{
    static constexpr VipsAngle angles[] = {VIPS_ANGLE_D0, VIPS_ANGLE_D90, VIPS_ANGLE_D180, VIPS_ANGLE_D270};
    const int turns = ((quarterTurns % 4) + 4) % 4;
    if (!image || turns == 0)
        return image;
    ImagePtr buffered(vips_image_new_temp_file("%s.v"));
    if (!buffered || vips_image_write(image.get(), buffered.get()) != 0) {
        vips_error_clear();
        return {};
    }
    VipsImage* out = nullptr;
    return adoptResult(vips_rot(buffered.get(), &out, angles[turns], nullptr), out);
}

ImagePtr sharpened(ImagePtr image, const UnsharpMask& mask)
{
    if (!image || mask.amount <= 0.0)
        return image;
    VipsImage* out = nullptr;
    ImagePtr blurred = adoptResult(vips_gaussblur(image.get(), &out, mask.sigma, nullptr), out);
    ImagePtr detail = blurred ? adoptResult(vips_subtract(image.get(), blurred.get(), &out, nullptr), out) : nullptr;
    ImagePtr scaled = detail ? adoptResult(vips_linear1(detail.get(), &out, mask.amount, 0.0, nullptr), out) : nullptr;
    ImagePtr sum = scaled ? adoptResult(vips_add(image.get(), scaled.get(), &out, nullptr), out) : nullptr;
    return sum ? adoptResult(vips_cast_uchar(sum.get(), &out, nullptr), out) : nullptr;
}

bool writeScreenCopy(const Source& source, std::int32_t limit, int screen)
{
    const ScreenCopySize copySize = screenCopySize(source.size.width, source.size.height, limit);
    ImagePtr copy = inBitmapColours(resampled(source, copySize.width, copySize.height));
    return copy && writeScreenCopyInto(copy.get(), screen);
}

// Writes size bytes to a pipe, however many writes it takes.
bool writeAll(int descriptor, const std::uint8_t* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(descriptor, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= std::size_t(written);
    }
    return true;
}

struct RowStream {
    int descriptor;
    std::vector<std::uint8_t> rows;
};

// libvips hands the strips of a picture to its disc sink in order, top
// first: each goes down the pipe as it is made.
int streamStrip(VipsRegion* region, VipsRect* area, void* data)
{
    auto* stream = static_cast<RowStream*>(data);
    const std::size_t rowBytes = std::size_t(area->width) * 3;
    stream->rows.resize(rowBytes * std::size_t(area->height));
    for (int row = 0; row < area->height; ++row) {
        const auto* rgb = reinterpret_cast<const std::uint8_t*>(VIPS_REGION_ADDR(region, area->left, area->top + row));
        std::uint8_t* bgr = stream->rows.data() + rowBytes * std::size_t(row);
        for (std::size_t x = 0; x < rowBytes; x += 3) {
            bgr[x] = rgb[x + 2];
            bgr[x + 1] = rgb[x + 1];
            bgr[x + 2] = rgb[x];
        }
    }
    return writeAll(stream->descriptor, stream->rows.data(), stream->rows.size()) ? 0 : -1;
}

// The picture's rows into a pipe, top row first, each its width's
// blue-green-red pixels and nothing else (the reader knows the size): the
// program lays them on the page while the rest is being made.
bool streamRowsInto(VipsImage* picture, int destination)
{
    RowStream stream {destination, {}};
    if (vips_sink_disc(picture, streamStrip, &stream) != 0) {
        vips_error_clear();
        return false;
    }
    return true;
}

bool isPipe(int descriptor)
{
    struct stat status {};
    return ::fstat(descriptor, &status) == 0 && S_ISFIFO(status.st_mode);
}

OutputEnd ended(bool done)
{
    return done ? OutputEnd::Done : OutputEnd::Unreadable;
}

} // namespace

OutputEnd writeScreenCopyOf(const char* source, std::int32_t limit, int screen, UprightSize& size)
{
    Source opened;
    if (const OutputEnd end = openSource(source, opened); end != OutputEnd::Done)
        return end;
    size = opened.size;
    return ended(limit > 0 && writeScreenCopy(opened, limit, screen));
}

OutputEnd writeLosslessCopyOf(const char* source, int destination, std::int32_t limit, int screen,
                              UprightSize& size)
{
    Source opened;
    if (const OutputEnd end = openSource(source, opened); end != OutputEnd::Done)
        return end;
    size = opened.size;
    ImagePtr whole;
    if (opened.plain) {
        whole = inBitmapColours(ImagePtr(static_cast<VipsImage*>(g_object_ref(opened.plain.get()))));
    } else {
        // The copy stands for the original until the picture is made for
        // an output, which converts its colours from its own profile then.
        bool overLimit = false;
        ImagePtr loaded = loadPicture(opened.path, QuarterTurn::None, &overLimit);
        if (overLimit)
            return OutputEnd::TooLarge;
        whole = loaded ? toKeptColours(loaded.get()) : ImagePtr();
    }
    if (!whole)
        return OutputEnd::Unreadable;
    VipsTarget* target = vips_target_new_to_descriptor(destination);
    // The fastest compression: the copy is a few times smaller than the
    // bitmap already, and the next steps would wait on a slower one.
    const bool saved = target && vips_pngsave_target(whole.get(), target, "compression", 1, nullptr) == 0;
    if (target)
        g_object_unref(target);
    if (!saved) {
        vips_error_clear();
        return OutputEnd::Unreadable;
    }
    return ended(writeScreenCopy(opened, limit, screen));
}

bool renderRequestValid(const RenderRequest& request)
{
    return request.width > 0 && request.height > 0 && request.cropLeft >= 0 && request.cropTop >= 0 &&
           request.cropWidth > 0 && request.cropHeight > 0 &&
           std::int64_t(request.cropLeft) + request.cropWidth <= request.width &&
           std::int64_t(request.cropTop) + request.cropHeight <= request.height && request.quarterTurns >= 0 &&
           request.quarterTurns <= 3 && request.sharpening >= ORVIMG_SHARPEN_OFF &&
           request.sharpening <= ORVIMG_SHARPEN_HIGH && request.dpi >= 0 &&
           (request.colours.intent == ORVIMG_INTENT_PERCEPTUAL || request.colours.intent == ORVIMG_INTENT_RELATIVE);
}

UnsharpMask unsharpMaskFor(int sharpening, int dpi)
{
    // A radius of one printer pixel at 300 dpi (a twelfth of a millimetre),
    // growing with the resolution, so that the same detail on paper is
    // sharpened whatever the printer; the levels differ in strength only.
    static constexpr double amounts[] = {0.0, 0.6, 1.2, 2.0};
    if (sharpening <= ORVIMG_SHARPEN_OFF || sharpening > ORVIMG_SHARPEN_HIGH)
        return {};
    const double resolution = dpi > 0 ? dpi : 300.0;
    return {resolution / 300.0, amounts[sharpening]};
}

OutputEnd renderPictureInto(const char* source, const RenderRequest& request, int destination)
{
    if (!renderRequestValid(request))
        return OutputEnd::Unreadable;
    // What is printed is what is held in memory and on disk; the rest of the
    // picture at that scale is never made.
    if (!pictureSizeAllowed(request.cropWidth, request.cropHeight) || request.width > VIPS_MAX_COORD ||
        request.height > VIPS_MAX_COORD)
        return OutputEnd::TooLarge;
    Source opened;
    if (const OutputEnd end = openSource(source, opened); end != OutputEnd::Done)
        return end;
    // Resampled standing as the file has it, then turned: a quarter turn
    // exchanges the sides it is made at. libvips makes only the pixels
    // asked for, so the part that is printed (and the sharpening's reach
    // around it) is mapped back to the picture before the turn and only it
    // is made, turned and sharpened. The colours are converted once, at the
    // output's size, where there are the fewest pixels to convert.
    const bool sideways = request.quarterTurns % 2 == 1;
    const std::int32_t width = sideways ? request.height : request.width;
    const std::int32_t height = sideways ? request.width : request.height;
    const UnsharpMask mask = unsharpMaskFor(request.sharpening, request.dpi);
    const Area reach = sharpenedReach(request, mask);
    ImagePtr picture = opened.cmyk && !request.colours.profile.empty()
                           ? resampledInOwnColours(opened, width, height)
                           : resampled(opened, width, height);
    if (!picture || picture->Xsize != width || picture->Ysize != height)
        return OutputEnd::Unreadable;
    picture = extracted(std::move(picture), beforeTurn(reach, request.quarterTurns, request.width, request.height));
    ImagePtr image = picture ? toOutputColours(picture.get(), request.colours) : ImagePtr();
    image = sharpened(turned(std::move(image), request.quarterTurns), mask);
    image = extracted(std::move(image), {request.cropLeft - reach.left, request.cropTop - reach.top,
                                         request.cropWidth, request.cropHeight});
    if (image && isPipe(destination))
        return ended(streamRowsInto(image.get(), destination));
    return ended(image && writeBitmapInto(image.get(), destination));
}

} // namespace orvimg
