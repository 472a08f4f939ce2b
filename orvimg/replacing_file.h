// A new file written beside its destination and moved over it only when
// complete, so that the destination holds either its old content or the
// whole new one, never a half-written file. Source and destination may be
// the same path: a reader that still has the old file open keeps reading it.
// Every file the library, the program and its bridges replace goes this way
// (the program's writers through a Qt device over it, platform/ReplacingDevice).
//
// Replacing a file keeps what the user set on it: the new file takes the old
// one's permissions (and owner, where the system lets us), and a symbolic
// link stays a link: the file at the end of its chain is the one replaced,
// as Qt's QSaveFile does. A new file gets the permissions a plain open would
// give it under the user's umask.
#pragma once

#include <cstddef>
#include <string>

namespace orvimg {

class ReplacingFile {
public:
    // A destination that is a symbolic link is followed to the file it ends
    // at; a link that ends nowhere is followed too, and the file is made
    // where it points, as writing through the link would.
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
    // Closes the new file and moves it over the destination, with the
    // destination's permissions and owner when it exists. Without a commit,
    // the new file is removed when this object goes.
    [[nodiscard]] bool commit(Sync sync = Sync::Skip);

private:
    // Where the new file goes: the destination, or the file its chain of
    // symbolic links ends at.
    std::string destination_;
    std::string temporaryPath_;
    int descriptor_ = -1;
    int error_ = 0;
};

// The path that a chain of symbolic links starting at path ends at (path
// itself when it is no link): the first path of the chain that is not a
// link, whether it exists or not. Empty when the chain is too long or loops.
[[nodiscard]] std::string endOfLinks(const std::string& path);

// Removes the file at path; a missing file is no failure.
void removeFile(const std::string& path);

} // namespace orvimg
