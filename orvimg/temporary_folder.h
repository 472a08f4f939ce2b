// A private folder for a worker's temporary files, removed with whatever is
// in it when this object goes: a worker killed in the middle of its work
// cannot clean up after itself (libvips keeps a large picture it must turn
// in a file of its temporary folder while it decodes).
#pragma once

#include <string>
#include <vector>

namespace orvimg {

class TemporaryFolder {
public:
    // A new folder in $TMPDIR, or in /tmp without one.
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    [[nodiscard]] bool isMade() const { return !path_.empty(); }
    [[nodiscard]] const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The process's environment with TMPDIR set to folder, as NAME=value texts.
[[nodiscard]] std::vector<std::string> environmentWithTemporaryFolder(const std::string& folder);

} // namespace orvimg
