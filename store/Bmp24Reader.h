// Reads the plain 24-bit Windows bitmaps that the graphics library writes,
// whatever their size: Qt's own reader refuses pictures of more than
// 16384 x 16384 pixels, which the library converts up to its 300-megapixel
// limit.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

class QIODevice;

struct Bmp24Layout {
    QSize size;
    bool bottomUp = true;
    qint64 pixelsAt = 0;  // where the first stored row begins
    qint64 rowBytes = 0;  // bytes of a stored row, padding included
};

// The layout of an uncompressed 24-bit bitmap (header of 40 bytes or more)
// whose file holds all its rows; nothing for any other file. Reads the
// header only.
[[nodiscard]] std::optional<Bmp24Layout> ReadBmp24Layout(QIODevice& file);

// The size of the 24-bit bitmap in the file at path; empty when it is none.
[[nodiscard]] QSize Bmp24SizeOf(const QString& path);

// An uncompressed 24-bit bitmap (header of 40 bytes or more, rows bottom-up
// or top-down) as an RGB32 image; a null image for any other file, a damaged
// or short one, or one over the library's picture limit.
[[nodiscard]] QImage ReadBmp24(QIODevice& file);

// Reads rows first .. first + count - 1 (counted from the top) of the bitmap
// laid out as layout into the same rows of into, an RGB32 image of the
// bitmap's size; the other rows of into are not touched. False when the file
// cannot give them.
[[nodiscard]] bool ReadBmp24Rows(QIODevice& file, const Bmp24Layout& layout, int first, int count, QImage& into);

// Reads a bitmap file of any size that fits in memory. Qt refuses pictures
// above a fixed allocation limit by default, which would leave a large photo
// the graphics library has converted without a place on the page.
[[nodiscard]] QImage ReadBitmapFile(const QString& path);
