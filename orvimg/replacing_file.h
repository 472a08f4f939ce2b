// A new file written beside its destination and moved over it only when
// complete, so that the destination holds either its old content or the
// whole new one, never a half-written file. Source and destination may be
// the same path: a reader that still has the old file open keeps reading it.
#pragma once

#include <string>

namespace orvimg {

class ReplacingFile {
public:
    explicit ReplacingFile(std::string destination);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    [[nodiscard]] bool isOpen() const { return descriptor_ >= 0; }
    // The descriptor of the new file, open for reading and writing.
    [[nodiscard]] int descriptor() const { return descriptor_; }
    // Closes the new file and moves it over the destination. Without a
    // commit, the new file is removed when this object goes.
    [[nodiscard]] bool commit();

private:
    std::string destination_;
    std::string temporaryPath_;
    int descriptor_ = -1;
};

// Removes the file at path; a missing file is no failure.
void removeFile(const std::string& path);

} // namespace orvimg
