// A new file written beside its destination and moved over it only when
// complete, so that the destination holds either its old content or the
// whole new one, never a half-written file. Source and destination may be
// the same path: a reader that still has the old file open keeps reading it.
// Every file the library, the program and its bridges replace goes this way
// (the program's writers through a Qt device over it, platform/ReplacingDevice).
#pragma once

#include <cstddef>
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
    // The new file's name, for a writer that opens the file by its name.
    [[nodiscard]] const std::string& temporaryPath() const { return temporaryPath_; }
    // What went wrong last (errno), 0 when nothing has.
    [[nodiscard]] int error() const { return error_; }
    // Writes size bytes at the current position.
    [[nodiscard]] bool write(const void* data, std::size_t size);
    // Whether commit waits for the content to reach the disk first: worth it
    // for a user's document, not for a picture in a cache or scratch file.
    enum class Sync { Skip, ToDisk };
    // Closes the new file and moves it over the destination. Without a
    // commit, the new file is removed when this object goes.
    [[nodiscard]] bool commit(Sync sync = Sync::Skip);

private:
    std::string destination_;
    std::string temporaryPath_;
    int descriptor_ = -1;
    int error_ = 0;
};

// Removes the file at path; a missing file is no failure.
void removeFile(const std::string& path);

} // namespace orvimg
