// Whether a file holds the data its own header declares, told from the
// header and the file's size before any decoder sees it. Loaders that trust
// a declared length take memory for it first (libpng gives a metadata
// chunk claiming 1 GB its gigabyte before it finds the file ends), or fill
// in what is missing (libvips' portable anymap loader makes a picture of
// millions of rows from 15 bytes).
#pragma once

#include <cstdint>

namespace orvimg {

// True when the open file, size bytes long, is a PNG with a chunk that
// runs past the file's end, or a portable anymap (PBM, PGM, PPM, PFM)
// whose pixels need more bytes than follow its header.
[[nodiscard]] bool fileEndsBeforeItsData(int descriptor, std::int64_t size);

} // namespace orvimg
