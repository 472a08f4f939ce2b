/*
 * Copies the graphics library's format table into strings the caller owns, converting each text
 * from UTF-8.
 */
#include "sources/GraphicsLibrary.h"

#include "orvimg/orvimg.h"

std::vector<PictureFormat> ReadPictureFormats()
{
    const int total = _FormatTotal();
    std::vector<PictureFormat> formats;
    formats.push_back({QString::fromUtf8(_FormatName(0)), QString(), QString::fromUtf8(_FormatMask(0))});
    // The total leaves out entry 0: a total of 3 gives four entries.
    for (int index = 1; index <= total; ++index)
        formats.push_back({QString::fromUtf8(_FormatName(index)), QString::fromUtf8(_FormatSuffix(index)),
                           QString::fromUtf8(_FormatMask(index))});
    return formats;
}
