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
// walls, when given, gets the walls it stood behind while it told
// (worker_protocol.h), empty when it did not say.
[[nodiscard]] std::optional<std::vector<FormatEntry>> askWorkerForFormats(const std::string& worker,
                                                                          std::string* walls = nullptr);

// The table of the worker beside the library, asked once, on first use;
// the formats this library reads itself when the worker cannot tell.
[[nodiscard]] const std::vector<FormatEntry>& formatTable();

// The walls the same worker stood behind when it told its table, as
// "namespaces=<0|1> calls=<0|1> landlock=<version>"; empty when it could
// not be asked. Every worker of this process stands behind the same.
[[nodiscard]] const std::string& workerWalls();

} // namespace orvimg
