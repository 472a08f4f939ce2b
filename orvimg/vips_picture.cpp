#include "orvimg/vips_picture.h"

#include "orvimg/bitmap_file.h"
#include "orvimg/format_table.h"
#include "orvimg/picture_limits.h"
#include "orvimg/packed_pixels.h"
#include "orvimg/replacing_file.h"
#include "orvimg/screen_copy.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace orvimg {

namespace {

// Pages of a PDF are drawn at this resolution: sharp enough to print a
// page-sized picture, small enough to stay well inside the pixel limit.
constexpr double kDocumentDpi = 150.0;

// Decoders stop at a truncated or damaged file instead of filling the rest
// with grey; mere warnings (common in camera files) are let through.
constexpr VipsFailOn kFailOn = VIPS_FAIL_ON_ERROR;

ImagePtr callLoader(const char* nickname, const std::string& path, VipsAccess access)
{
    VipsImage* out = nullptr;
    int status;
    if (std::strcmp(nickname, "pdfload") == 0)
        status = vips_call(nickname, path.c_str(), &out, "access", access, "fail_on", kFailOn,
                           "dpi", kDocumentDpi, nullptr);
    else
        status = vips_call(nickname, path.c_str(), &out, "access", access, "fail_on", kFailOn, nullptr);
    return adoptResult(status, out);
}

bool needsTurning(VipsImage* image)
{
    const int orientation = vips_image_get_orientation(image);
    return orientation >= 2 && orientation <= 8;
}

std::int32_t pixelsPerMetre(double pixelsPerMillimetre)
{
    // libvips reports 1 pixel per millimetre when the file tells nothing.
    if (!(pixelsPerMillimetre > 1.0 && pixelsPerMillimetre < 1000.0))
        return kDefaultPixelsPerMetre;
    return static_cast<std::int32_t>(std::lround(pixelsPerMillimetre * 1000.0));
}

struct StripSink {
    BitmapWriter* writer;
};

int writeStrip(VipsRegion* region, VipsRect* area, void* data)
{
    auto* sink = static_cast<StripSink*>(data);
    const int width = area->width;
    const bool written = sink->writer->writeRows(area->top, area->height, [&](std::int32_t row, std::uint8_t* bgr) {
        const auto* rgb = reinterpret_cast<const std::uint8_t*>(VIPS_REGION_ADDR(region, area->left, row));
        for (int x = 0; x < width; ++x) {
            bgr[3 * x] = rgb[3 * x + 2];
            bgr[3 * x + 1] = rgb[3 * x + 1];
            bgr[3 * x + 2] = rgb[3 * x];
        }
    });
    return written ? 0 : -1;
}

} // namespace

PictureFile openPicture(const std::string& path, bool* overLimit)
{
    const char* loaderClass = vips_foreign_find_load(path.c_str());
    if (!loaderClass) {
        vips_error_clear();
        return {};
    }
    if (!loaderAccepted(loaderClass))
        return {};
    auto* objectClass = static_cast<VipsObjectClass*>(g_type_class_ref(g_type_from_name(loaderClass)));
    const std::string nickname = objectClass->nickname;
    g_type_class_unref(objectClass);

    // The header alone tells the size and orientation; no pixel is decoded
    // before the size is checked. Streaming (sequential) reading keeps
    // memory low.
    ImagePtr image = callLoader(nickname.c_str(), path, VIPS_ACCESS_SEQUENTIAL);
    if (!image)
        return {};
    if (!pictureSizeAllowed(image->Xsize, image->Ysize)) {
        if (overLimit)
            *overLimit = true;
        return {};
    }
    return {std::move(image), nickname};
}

ImagePtr reopenPicture(const PictureFile& picture, const std::string& path, VipsAccess access)
{
    return callLoader(picture.loader.c_str(), path, access);
}

bool standsSideways(VipsImage* image)
{
    const int orientation = vips_image_get_orientation(image);
    return orientation >= 5 && orientation <= 8;
}

ImagePtr loadPicture(const std::string& path, QuarterTurn turn, bool* overLimit)
{
    PictureFile picture = openPicture(path, overLimit);
    if (!picture.image)
        return {};
    if (!needsTurning(picture.image.get()) && turn == QuarterTurn::None)
        return std::move(picture.image);

    // Turning needs the whole picture at hand.
    ImagePtr image = reopenPicture(picture, path, VIPS_ACCESS_RANDOM);
    if (!image)
        return {};
    VipsImage* out = nullptr;
    image = adoptResult(vips_autorot(image.get(), &out, nullptr), out);
    if (image && turn == QuarterTurn::Clockwise)
        image = adoptResult(vips_rot90(image.get(), &out, nullptr), out);
    return image;
}

ImagePtr toBitmapColours(VipsImage* picture)
{
    g_object_ref(picture);
    ImagePtr image(picture);
    VipsImage* out = nullptr;

    // An embedded profile says what the numbers mean; without one, or with
    // one lcms cannot use, libvips' own colour spaces take over.
    // The transform carries an alpha band across by casting it to the
    // output depth, not scaling it: a 16-bit picture with alpha asked for
    // 8 bits would come out with every half-transparent pixel opaque. Such
    // a picture stays at 16 bits here, and the step to sRGB below brings
    // colour and alpha down to 8 bits together.
    if (vips_image_get_typeof(image.get(), VIPS_META_ICC_NAME)) {
        const bool wideAlpha = image->BandFmt == VIPS_FORMAT_USHORT && vips_image_hasalpha(image.get());
        const int depth = wideAlpha ? 16 : 8;
        if (ImagePtr managed = adoptResult(
                vips_icc_transform(image.get(), &out, "srgb", "embedded", TRUE, "depth", depth, nullptr), out))
            image = std::move(managed);
    }
    return toPlainRgb(std::move(image));
}

ImagePtr toKeptColours(VipsImage* picture)
{
    const VipsInterpretation space = vips_image_guess_interpretation(picture);
    if (!vips_image_get_typeof(picture, VIPS_META_ICC_NAME) ||
        (space != VIPS_INTERPRETATION_sRGB && space != VIPS_INTERPRETATION_RGB16) ||
        (picture->Bands != 3 && picture->Bands != 4))
        return toBitmapColours(picture);
    g_object_ref(picture);
    return toPlainRgb(ImagePtr(picture));
}

ImagePtr toPlainRgb(ImagePtr image)
{
    VipsImage* out = nullptr;
    image = adoptResult(vips_colourspace(image.get(), &out, VIPS_INTERPRETATION_sRGB, nullptr), out);
    if (image)
        image = adoptResult(vips_cast_uchar(image.get(), &out, nullptr), out);
    if (image && vips_image_hasalpha(image.get())) {
        double white[] = {255.0, 255.0, 255.0};
        VipsArrayDouble* background = vips_array_double_new(white, 3);
        image = adoptResult(vips_flatten(image.get(), &out, "background", background, "max_alpha", 255.0, nullptr), out);
        vips_area_unref(VIPS_AREA(background));
        if (image)
            image = adoptResult(vips_cast_uchar(image.get(), &out, nullptr), out);
    }
    if (image && image->Bands > 3)
        image = adoptResult(vips_extract_band(image.get(), &out, 0, "n", 3, nullptr), out);
    if (image && image->Bands == 1) {
        VipsImage* grey[] = {image.get(), image.get(), image.get()};
        image = adoptResult(vips_bandjoin(grey, &out, 3, nullptr), out);
    }
    if (image && (image->Bands != 3 || image->BandFmt != VIPS_FORMAT_UCHAR))
        image.reset();
    return image;
}

bool writeBitmapInto(VipsImage* picture, int destination, ScreenCopy* screen)
{
    if (!pictureSizeAllowed(picture->Xsize, picture->Ysize))
        return false;
    const BitmapLayout layout = bitmapLayout(picture->Xsize, picture->Ysize);
    BitmapWriter writer(destination, layout);
    feedScreenCopy(writer, layout, screen);
    if (!writer.writeHeader(pixelsPerMetre(picture->Xres), pixelsPerMetre(picture->Yres)))
        return false;
    StripSink sink {&writer};
    if (vips_sink_disc(picture, writeStrip, &sink) != 0) {
        vips_error_clear();
        return false;
    }
    return true;
}

bool writeScreenCopyInto(VipsImage* picture, int destination)
{
    if (!pictureSizeAllowed(picture->Xsize, picture->Ysize) || picture->Bands != 3 ||
        picture->BandFmt != VIPS_FORMAT_UCHAR)
        return false;
    // A screen copy is small: it is made whole in memory, then written.
    std::size_t bytes = 0;
    std::unique_ptr<std::uint8_t, decltype(&g_free)> pixels(
        static_cast<std::uint8_t*>(vips_image_write_to_memory(picture, &bytes)), &g_free);
    const std::size_t rowBytes = std::size_t(picture->Xsize) * 3;
    if (!pixels || bytes != rowBytes * std::size_t(picture->Ysize)) {
        vips_error_clear();
        return false;
    }
    return writePackedPixels(destination, picture->Xsize, picture->Ysize, [&](std::int32_t row, std::uint8_t* bgr) {
        const std::uint8_t* rgb = pixels.get() + std::size_t(row) * rowBytes;
        for (std::size_t x = 0; x < rowBytes; x += 3) {
            bgr[x] = rgb[x + 2];
            bgr[x + 1] = rgb[x + 1];
            bgr[x + 2] = rgb[x];
        }
    });
}

bool writeBitmapFile(VipsImage* picture, const std::string& destination)
{
    ReplacingFile file(destination);
    return file.isOpen() && writeBitmapInto(picture, file.descriptor()) && file.commit();
}

} // namespace orvimg
