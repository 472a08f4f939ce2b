#include "orvimg/temporary_folder.h"

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

extern char** environ;

namespace orvimg {

TemporaryFolder::TemporaryFolder()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/orvimg-worker-XXXXXX";
    if (::mkdtemp(pattern.data()))
        path_ = std::move(pattern);
}

TemporaryFolder::~TemporaryFolder()
{
    if (path_.empty())
        return;
    // Only files: nothing the worker runs makes folders of its own.
    if (DIR* folder = ::opendir(path_.c_str())) {
        while (const dirent* entry = ::readdir(folder)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                ::unlinkat(::dirfd(folder), entry->d_name, 0);
        }
        ::closedir(folder);
    }
    ::rmdir(path_.c_str());
}

std::vector<std::string> environmentWithTemporaryFolder(const std::string& folder)
{
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable) {
        if (std::strncmp(*variable, "TMPDIR=", 7) != 0)
            environment.emplace_back(*variable);
    }
    environment.push_back("TMPDIR=" + folder);
    return environment;
}

} // namespace orvimg
