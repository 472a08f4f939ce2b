// What a scanner sends, checked before it is used: the frame parameters, the
// frames of one page, and the resolutions an option allows. A scanner on the
// network can report anything, so every value it gives is checked and a scan
// that does not add up is refused with a reason the user can read.
#pragma once

#include <sane/sane.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvimg {

struct ScannedPage;

// One frame as read: the scanner's description of it and its bytes.
struct ScanFrame {
    SANE_Parameters parameters {};
    std::vector<std::uint8_t> data;
};

// Why the parameters of a frame cannot be read (a sentence without a full
// stop), or empty when they can: a known format, a depth of 1, 8 or 16 bits
// (1 bit for grey only), a width of at least one pixel and lines long enough
// to hold that many pixels.
[[nodiscard]] std::string frameParametersProblem(const SANE_Parameters& parameters);

// Puts the frames of one page together: one grey or colour frame, or one red,
// one green and one blue frame of the same width and depth. Rows are those
// every frame holds in full; 1-bit grey becomes 8-bit grey. False, with the
// reason in error, when the frames do not make a picture.
[[nodiscard]] bool assemblePage(const std::vector<ScanFrame>& frames, ScannedPage& page, std::string& error);

// The allowed resolution nearest to wanted, for a resolution option whose
// constraint is a range or a word list; wanted itself when it has no
// constraint; nothing when the constraint allows no value at all.
[[nodiscard]] std::optional<double> nearestResolution(const SANE_Option_Descriptor& option, double wanted);

} // namespace orvimg
