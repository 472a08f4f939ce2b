// The table of readable formats, as the picture worker tells it: building
// it takes libvips and all its loader modules (some 30 MB), which the
// program's window should not carry for the sake of an open dialog.
#pragma once

#include "orvimg/format_table.h"

#include <optional>
#include <string>
#include <vector>

namespace orvimg {

// The table the worker at worker reports; nothing when it cannot tell.
[[nodiscard]] std::optional<std::vector<FormatEntry>> askWorkerForFormats(const std::string& worker);

// The table of the worker beside the library, asked once, on first use;
// the formats this library reads itself when the worker cannot tell.
[[nodiscard]] const std::vector<FormatEntry>& formatTable();

} // namespace orvimg
