#include "orvimg/output_picture.h"

#include "orvimg/orvimg.h"
#include "orvimg/picture_convert.h"
#include "orvimg/picture_limits.h"
#include "orvimg/plain_bitmap.h"
#include "orvimg/printer_colours.h"
#include "orvimg/screen_copy.h"
#include "orvimg/vips_picture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Turning reads the picture out of order, which a picture streamed from
// its file cannot do: it goes through a temporary file first (in the
// worker's temporary folder), never whole into memory.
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
    if (!pictureSizeAllowed(request.width, request.height))
        return OutputEnd::TooLarge;
    Source opened;
    if (const OutputEnd end = openSource(source, opened); end != OutputEnd::Done)
        return end;
    // Resampled standing as the file has it, then turned: a quarter turn
    // exchanges the sides it is made at. The colours are converted once, at
    // the output's size, where there are the fewest pixels to convert.
    const bool sideways = request.quarterTurns % 2 == 1;
    const std::int32_t width = sideways ? request.height : request.width;
    const std::int32_t height = sideways ? request.width : request.height;
    ImagePtr picture = opened.cmyk && !request.colours.profile.empty()
                           ? resampledInOwnColours(opened, width, height)
                           : resampled(opened, width, height);
    ImagePtr image = picture ? toOutputColours(picture.get(), request.colours) : ImagePtr();
    image = sharpened(turned(std::move(image), request.quarterTurns), unsharpMaskFor(request.sharpening, request.dpi));
    if (!image || image->Xsize != request.width || image->Ysize != request.height)
        return OutputEnd::Unreadable;
    VipsImage* out = nullptr;
    image = adoptResult(vips_extract_area(image.get(), &out, request.cropLeft, request.cropTop, request.cropWidth,
                                          request.cropHeight, nullptr),
                        out);
    return ended(image && writeBitmapInto(image.get(), destination));
}

} // namespace orvimg
