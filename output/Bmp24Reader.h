// Reads the plain 24-bit Windows bitmaps that the graphics library writes,
// whatever their size: Qt's own reader refuses pictures of more than
// 16384 x 16384 pixels, which the library converts up to its 300-megapixel
// limit.
#pragma once

#include <QImage>

class QIODevice;

// An uncompressed 24-bit bitmap (header of 40 bytes or more, rows bottom-up
// or top-down) as an RGB32 image; a null image for any other file, a damaged
// or short one, or one over the library's picture limit.
[[nodiscard]] QImage ReadBmp24(QIODevice& file);
