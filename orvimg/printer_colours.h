// A picture's colours as a printer's colour profile needs them: converted
// once, from the profile the picture carries (sRGB when it carries none),
// to the printer's, so that the print system need not convert again.
#pragma once

#include "orvimg/vips_runtime.h"

#include <string>

namespace orvimg {

// Where a picture's colours go on an output.
struct OutputColours {
    std::string profile;  // an RGB ICC profile file; empty: sRGB, as for a bitmap
    int intent = 0;       // ORVIMG_INTENT_*
    bool blackPointCompensation = true;
};

// The picture in the output's colours, transparency flattened onto white,
// as three 8-bit bands; null when it cannot be converted (a profile lcms
// cannot read, or one that is not RGB).
[[nodiscard]] ImagePtr toOutputColours(VipsImage* picture, const OutputColours& colours);

} // namespace orvimg
