#include "orvimg/temporary_folder.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace orvimg {

namespace {

constexpr char kPrefix[] = "orvimg-worker-";

std::mutex workFolderLock;
std::string workFolder;

std::string systemTemporaryFolder()
{
    const char* base = std::getenv("TMPDIR");
    // A TMPDIR that is set but empty counts as unset.
    return base && *base ? base : "/tmp";
}

// Removes the folder and the files in it: nothing the worker runs makes
// folders of its own.
void removeFolder(const std::string& path)
{
    if (DIR* folder = ::opendir(path.c_str())) {
        while (const dirent* entry = ::readdir(folder)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                ::unlinkat(::dirfd(folder), entry->d_name, 0);
        }
        ::closedir(folder);
    }
    ::rmdir(path.c_str());
}

// The process that made a worker folder, from its name; 0 when the name
// carries none.
pid_t ownerOf(const char* name)
{
    if (std::strncmp(name, kPrefix, sizeof kPrefix - 1) != 0)
        return 0;
    char* end = nullptr;
    const long owner = std::strtol(name + sizeof kPrefix - 1, &end, 10);
    // "orvimg-worker-123-AbCdEf" gives 123; a name with no digits, or without a dash right after
    // them, gives 0 and is left alone by the sweep.
    return end && *end == '-' && owner > 0 ? static_cast<pid_t>(owner) : 0;
}

} // namespace

TemporaryFolder::TemporaryFolder()
{
    std::string base;
    {
        // Copied under the lock, so that the folder is made without holding it.
        const std::lock_guard<std::mutex> hold(workFolderLock);
        base = workFolder;
    }
    // The work folder may have gone (its window closed); the system's
    // temporary folder still serves.
    for (const std::string& folder : {base, systemTemporaryFolder()}) {
        if (folder.empty())
            continue;
        std::string pattern = folder + "/" + kPrefix + std::to_string(::getpid()) + "-XXXXXX";
        // mkdtemp replaces the X's in pattern itself, so pattern then holds the real path. If both
        // places fail, path_ stays empty and isMade tells the caller.
        if (::mkdtemp(pattern.data())) {
            path_ = std::move(pattern);
            return;
        }
    }
}

TemporaryFolder::~TemporaryFolder()
{
    if (!path_.empty())
        removeFolder(path_);
}

void useWorkFolder(const std::string& folder)
{
    {
        const std::lock_guard<std::mutex> hold(workFolderLock);
        workFolder = folder;
    }
    if (!folder.empty())
        sweepAbandonedWorkerFolders(folder);
    // Swept even when a work folder is set, because the constructor may have fallen back to this
    // place.
    sweepAbandonedWorkerFolders(systemTemporaryFolder());
}

int sweepAbandonedWorkerFolders(const std::string& base)
{
    int removed = 0;
    DIR* folder = ::opendir(base.c_str());
    if (!folder)
        return 0;
    const uid_t self = ::getuid();
    while (const dirent* entry = ::readdir(folder)) {
        const pid_t owner = ownerOf(entry->d_name);
        struct stat about {};
        // Folders of this very process may still be in use.
        if (owner == 0 || owner == ::getpid())
            continue;
        // Signal 0 delivers nothing and only asks whether the process exists. Just ESRCH means it
        // is gone; a refusal such as EPERM comes from a process that still runs under another
        // user.
        const bool ownerRuns = ::kill(owner, 0) == 0 || errno != ESRCH;
        // Only our own folders, of processes that no longer run.
        if (ownerRuns || ::fstatat(::dirfd(folder), entry->d_name, &about, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISDIR(about.st_mode) || about.st_uid != self)
            continue;
        removeFolder(base + "/" + entry->d_name);
        ++removed;
    }
    ::closedir(folder);
    return removed;
}

std::vector<std::string> environmentWithTemporaryFolder(const std::string& folder)
{
    // Nothing of the program's own environment (its session's addresses,
    // tokens, paths) reaches a worker, but what a sanitizer build tells
    // its runtime.
    std::vector<std::string> environment {"PATH=/usr/bin:/bin", "TMPDIR=" + folder};
    for (char** variable = environ; *variable; ++variable)
        for (const char* kept : {"ASAN_OPTIONS=", "UBSAN_OPTIONS=", "LSAN_OPTIONS="})
            if (std::strncmp(*variable, kept, std::strlen(kept)) == 0)
                environment.emplace_back(*variable);
    return environment;
}

} // namespace orvimg
