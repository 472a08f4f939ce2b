// The table of picture formats that this build reads, for the program's
// open dialog: entry 0 covers them all, then one entry per format.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvimg {

struct FormatEntry {
    std::string name;    // description, free of the "|" and brackets that a filter uses
    std::string suffix;  // the main extension, without the dot ("" for entry 0)
    std::string mask;    // "*.ext" patterns separated by ";"
};

// Built from the loaders that libvips really has, which starts libvips
// (and loads every loader module) in the calling process: the picture
// worker's business. The program asks the worker (worker_formats.h).
[[nodiscard]] std::vector<FormatEntry> loaderFormatTable();

// The formats this library reads without libvips: what is left when the
// worker cannot tell.
[[nodiscard]] std::vector<FormatEntry> formatTableWithoutLoaders();

// The table as text, one entry a line, its name, suffix and mask
// separated by tabs; and back. Nothing for text that is no such table.
[[nodiscard]] std::string formatTableText(const std::vector<FormatEntry>& table);
[[nodiscard]] std::optional<std::vector<FormatEntry>> parseFormatTable(const std::string& text);

// True for the libvips loaders (by class name) that conversion uses; the
// others (scientific data, tables, libvips' own format) are not pictures a
// user places on a page.
[[nodiscard]] bool loaderAccepted(const char* loaderClassName);

} // namespace orvimg
