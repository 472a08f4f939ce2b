// Writes the page into a 24-bit Windows bitmap file, band by band: only a
// few megabytes of the page are in memory at any time, whatever its size.
#pragma once

#include "output/PageOutput.h"

#include <QString>

// Writes the page of request (its output size is the bitmap's) to path,
// replacing what was there. The file is written completely or not at all:
// on failure or Cancel the old file stays as it was.
[[nodiscard]] OutputResult WritePageBitmap(const QString& path, const PageRequest& request,
                                           const OutputProgress& progress = {},
                                           qint64 bandBytes = DefaultBandBytes);
