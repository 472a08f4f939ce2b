// The table of picture formats that this build reads, for the program's
// open dialog: entry 0 covers them all, then one entry per format.
#pragma once

#include <string>
#include <vector>

namespace orvimg {

struct FormatEntry {
    std::string name;    // description, free of the "|" and brackets that a filter uses
    std::string suffix;  // the main extension, without the dot ("" for entry 0)
    std::string mask;    // "*.ext" patterns separated by ";"
};

// Built once, on first use, from the loaders that libvips really has.
[[nodiscard]] const std::vector<FormatEntry>& formatTable();

// True for the libvips loaders (by class name) that conversion uses; the
// others (scientific data, tables, libvips' own format) are not pictures a
// user places on a page.
[[nodiscard]] bool loaderAccepted(const char* loaderClassName);

} // namespace orvimg
