// The file of a stored picture's screen copy: packed pixels, which the
// graphics library's own code writes and reads (orvimg/packed_pixels.h),
// about half the bitmap it replaces for a photo and read in a few
// milliseconds. A screen copy kept by an older run (a page brought back) may
// still be a 24-bit bitmap, and reads as well.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// The ending of a screen copy's file name.
inline const QString ScreenCopyEnding = QStringLiteral(".screen.zpx");

// Writes picture, opaque, as a screen copy file at path, which must not
// exist; false when it cannot, and then path does not exist.
[[nodiscard]] bool WriteScreenCopy(const QString& path, const QImage& picture);

// The screen copy at path as an RGB32 image; null when it is missing,
// damaged, or larger than a screen copy is.
[[nodiscard]] QImage ReadScreenCopy(const QString& path);

// The size of the screen copy at path, reading its header only; empty when
// it is none.
[[nodiscard]] QSize ScreenCopySizeOf(const QString& path);
