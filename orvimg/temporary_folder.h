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
    // A new folder "orvimg-worker-<this process>-XXXXXX" in the work folder
    // (useWorkFolder), else in $TMPDIR, else in /tmp.
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    [[nodiscard]] bool isMade() const { return !path_.empty(); }
    [[nodiscard]] const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Where the next workers' temporary folders go: a folder on disk (a large
// picture turned needs some 3 bytes a pixel there, too much for a /tmp in
// memory). Empty goes back to $TMPDIR. Removes the worker folders in it and
// in $TMPDIR that a process that has ended left behind.
void useWorkFolder(const std::string& folder);

// Removes the worker folders in base whose process has ended; how many.
int sweepAbandonedWorkerFolders(const std::string& base);

// A worker's whole environment, as NAME=value texts: TMPDIR set to folder,
// a plain PATH, and nothing else of this process's.
[[nodiscard]] std::vector<std::string> environmentWithTemporaryFolder(const std::string& folder);

} // namespace orvimg
