// Conversion of a picture file into a 24-bit bitmap file.
#pragma once

#include "orvimg/plain_bitmap.h"

namespace orvimg {

class ScreenCopy;

// How a conversion ended.
enum class ConversionEnd { Done, Unreadable, TooLarge };

// True when the open file's header declares a picture over the size limit,
// in a format whose loader would refuse it without saying why.
[[nodiscard]] bool fileDeclaresTooLarge(int descriptor);

// Reads the picture at source and writes it, turned as asked, to
// destination as a 24-bit bitmap. False leaves destination as it was and
// nothing else behind. source and destination may be the same file.
[[nodiscard]] bool convertPicture(const char* source, const char* destination, QuarterTurn turn);

// The same into the open, empty file destination; whoever owns that file
// keeps or discards it by the result. screen, when given, is made from the
// rows as they are written.
[[nodiscard]] ConversionEnd convertPictureInto(const char* source, int destination, QuarterTurn turn,
                                               ScreenCopy* screen = nullptr);

} // namespace orvimg
