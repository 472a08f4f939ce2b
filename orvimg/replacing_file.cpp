#include "orvimg/replacing_file.h"

#include "orvimg/file_path.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace orvimg {

namespace {

// As many links as the system itself follows in one path before it gives up.
constexpr int MostLinksFollowed = 40;

// Gives the new file the old one's owner and permissions. A user who does
// not own the old file keeps the new one as their own, in the old one's
// group where they belong to it. The set-ID bits are not carried over: they
// were given to the old content, not to whatever is written now.
void takeOwnerAndMode(int descriptor, const struct stat& old)
{
    const bool ownerTaken = ::fchown(descriptor, old.st_uid, old.st_gid) == 0 ||
                            ::fchown(descriptor, static_cast<uid_t>(-1), old.st_gid) == 0;
    // Failing that, the new file is the user's, in their own group: no
    // reason to refuse the save.
    static_cast<void>(ownerTaken);
    static_cast<void>(::fchmod(descriptor, old.st_mode & 0777));
}

} // namespace

std::string endOfLinks(const std::string& path)
{
    std::string current = path;
    for (int followed = 0; followed <= MostLinksFollowed; ++followed) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return current;
        char target[PATH_MAX];
        const ssize_t length = ::readlink(current.c_str(), target, sizeof target - 1);
        if (length <= 0)
            return current;
        const std::string next(target, static_cast<std::size_t>(length));
        // A relative target is relative to the link's own folder.
        current = next.front() == '/' ? next : folderOf(current) + next;
    }
    return {};
}

ReplacingFile::ReplacingFile(std::string destination)
    : destination_(std::move(destination))
{
    if (destination_.empty() || destination_.back() == '/')
        return;
    destination_ = endOfLinks(destination_);
    if (destination_.empty()) {
        error_ = ELOOP;
        return;
    }
    // A hidden name beside the destination: the rename then stays within
    // one file system. open() rather than mkstemp() so that the file gets
    // the usual permissions under the user's umask, not 0600.
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 16; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%016llx",
                      static_cast<unsigned long long>(random()));
        std::string candidate = folderOf(destination_) + "." + nameOf(destination_) + suffix;
        descriptor_ = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor_ >= 0) {
            temporaryPath_ = std::move(candidate);
            return;
        }
        if (errno != EEXIST) {
            error_ = errno;
            return;
        }
    }
    error_ = EEXIST;
}

ReplacingFile::~ReplacingFile()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
    if (!temporaryPath_.empty())
        ::unlink(temporaryPath_.c_str());
}

bool ReplacingFile::write(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0 && descriptor_ >= 0) {
        const ssize_t written = ::write(descriptor_, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            error_ = written < 0 ? errno : ENOSPC;
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return size == 0;
}

bool ReplacingFile::commit(Sync sync)
{
    if (descriptor_ < 0)
        return false;
    struct stat old {};
    if (::stat(destination_.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        takeOwnerAndMode(descriptor_, old);
    // On disk before it takes the destination's name: after a crash the
    // name holds the old file or the whole new one.
    const bool synced = sync == Sync::Skip || ::fsync(descriptor_) == 0;
    if (!synced)
        error_ = errno;
    const int closed = ::close(descriptor_);
    descriptor_ = -1;
    if (!synced)
        return false;
    if (closed != 0 || ::rename(temporaryPath_.c_str(), destination_.c_str()) != 0) {
        error_ = errno;
        return false;
    }
    temporaryPath_.clear();
    return true;
}

void removeFile(const std::string& path)
{
    ::unlink(path.c_str());
}

} // namespace orvimg
