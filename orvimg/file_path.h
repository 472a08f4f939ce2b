// Splitting a path at its last "/": the one rule for the library, the
// program (platform/FilePaths.h) and the bridges.
#pragma once

#include <string>

namespace orvimg {

// The folder part of path, with its trailing separator ("" for a bare name).
[[nodiscard]] inline std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The name after the folder part.
[[nodiscard]] inline std::string nameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace orvimg
