#include "orvimg/printer_colours.h"

#include "orvimg/orvimg.h"
#include "orvimg/vips_picture.h"

namespace orvimg {

namespace {

VipsIntent vipsIntent(int intent)
{
    return intent == ORVIMG_INTENT_RELATIVE ? VIPS_INTENT_RELATIVE : VIPS_INTENT_PERCEPTUAL;
}

// libvips turns black-point compensation on whenever the option is named,
// whatever its value, so it is named only when it is wanted.
ImagePtr transformed(VipsImage* image, const OutputColours& colours, bool embedded, int depth)
{
    VipsImage* out = nullptr;
    const int status =
        colours.blackPointCompensation
            ? vips_icc_transform(image, &out, colours.profile.c_str(), "embedded", embedded, "input_profile", "srgb",
                                 "intent", vipsIntent(colours.intent), "depth", depth,
                                 "black_point_compensation", TRUE, nullptr)
            : vips_icc_transform(image, &out, colours.profile.c_str(), "embedded", embedded, "input_profile", "srgb",
                                 "intent", vipsIntent(colours.intent), "depth", depth, nullptr);
    ImagePtr result = adoptResult(status, out);
    // The printer's profile now comes with the pixels; left on, the step to
    // a bitmap's colours would take it for the picture's own and convert
    // back to sRGB.
    if (result) {
        ImagePtr copy = adoptResult(vips_copy(result.get(), &out, nullptr), out);
        if (copy)
            vips_image_remove(copy.get(), VIPS_META_ICC_NAME);
        result = std::move(copy);
    }
    return result;
}

bool isPlainRgb(const ImagePtr& image)
{
    return image && image->Bands == 3 && image->BandFmt == VIPS_FORMAT_UCHAR;
}

// A printer profile of another colour space (CMYK, say) would be turned
// back into RGB without a profile by the step to a bitmap's colours.
bool isRgb(const ImagePtr& image)
{
    return image && (image->Type == VIPS_INTERPRETATION_sRGB || image->Type == VIPS_INTERPRETATION_RGB16);
}

} // namespace

ImagePtr toOutputColours(VipsImage* picture, const OutputColours& colours)
{
    if (colours.profile.empty())
        return toBitmapColours(picture);
    // A picture with a profile of its own goes straight to the printer's,
    // its transparency still on (carried across at 16 bits when the picture
    // has them, as the step to a bitmap's colours explains) and flattened
    // after. One whose profile lcms cannot use counts as sRGB, as it does
    // on the screen.
    if (vips_image_get_typeof(picture, VIPS_META_ICC_NAME)) {
        const bool wideAlpha = picture->BandFmt == VIPS_FORMAT_USHORT && vips_image_hasalpha(picture);
        if (ImagePtr converted = transformed(picture, colours, true, wideAlpha ? 16 : 8)) {
            if (!isRgb(converted))
                return {};
            ImagePtr flat = toBitmapColours(converted.get());
            return isPlainRgb(flat) ? std::move(flat) : ImagePtr();
        }
    }
    ImagePtr inSrgb = toBitmapColours(picture);
    if (!inSrgb)
        return {};
    ImagePtr converted = transformed(inSrgb.get(), colours, false, 8);
    return isRgb(converted) && isPlainRgb(converted) ? std::move(converted) : ImagePtr();
}

} // namespace orvimg
