#include "orvimg/worker_namespaces.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <csignal>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvimg {

namespace {

// The kernel's mount interface, spelled out here: C library and kernel
// headers of Debian 12 clash when both are included.
constexpr unsigned kOpenTreeClone = 1;
constexpr unsigned kRecursive = 0x8000;       // AT_RECURSIVE
constexpr unsigned kEmptyPath = 0x1000;       // AT_EMPTY_PATH
constexpr unsigned kMoveFromEmptyPath = 0x4;  // MOVE_MOUNT_F_EMPTY_PATH
constexpr std::uint64_t kMountReadOnly = 0x1;
constexpr std::uint64_t kMountNoSetId = 0x2;
constexpr std::uint64_t kMountNoDevices = 0x4;
constexpr std::uint64_t kMountNoExec = 0x8;

struct MountAttributes {
    std::uint64_t set = 0;
    std::uint64_t clear = 0;
    std::uint64_t propagation = 0;
    std::uint64_t userNamespace = 0;
};

// Where the new root is put together: every process has /tmp, and in a
// mount namespace of our own, covering it hides nothing from anyone else.
constexpr const char* kNewRoot = "/tmp";

// What the libraries read, besides the picture: their own files, fonts and
// their cache, ImageMagick's configuration, and the devices they write
// what they throw away to or take randomness from. Top-level links (/lib
// to usr/lib on a merged system) are made again as links.
constexpr const char* kSystemPaths[] = {
    "/usr", "/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32",
    "/etc/ld.so.cache", "/etc/fonts", "/etc/ImageMagick-6", "/etc/ImageMagick-7", "/var/cache/fontconfig",
};
constexpr const char* kDevices[] = {"/dev/null", "/dev/zero", "/dev/random", "/dev/urandom"};

bool writeText(const char* path, const char* text)
{
    const int file = ::open(path, O_WRONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    const std::size_t length = std::strlen(text);
    const bool written = ::write(file, text, length) == static_cast<ssize_t>(length);
    ::close(file);
    return written;
}

// A detached copy of the mounts at path, with attributes set throughout;
// -1 when path is missing.
int detachedCopy(const char* path, std::uint64_t attributes)
{
    const int tree = static_cast<int>(
        ::syscall(SYS_open_tree, AT_FDCWD, path, kOpenTreeClone | O_CLOEXEC | kRecursive));
    if (tree < 0)
        return -1;
    const MountAttributes set {attributes, 0, 0, 0};
    if (::syscall(SYS_mount_setattr, tree, "", kEmptyPath | kRecursive, &set, sizeof set) != 0) {
        ::close(tree);
        return -1;
    }
    return tree;
}

// Makes every folder of path below the new root, and path itself as a
// folder or, for a file, an empty file to mount on.
bool makeMountPoint(const std::string& inRoot, bool folder)
{
    for (std::size_t slash = inRoot.find('/', std::strlen(kNewRoot) + 1); slash != std::string::npos;
         slash = inRoot.find('/', slash + 1))
        if (::mkdir(inRoot.substr(0, slash).c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    // Already there: a picture among the system's files, say.
    struct stat about {};
    if (::stat(inRoot.c_str(), &about) == 0)
        return true;
    if (folder)
        return ::mkdir(inRoot.c_str(), 0755) == 0;
    const int file = ::open(inRoot.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (file < 0)
        return false;
    ::close(file);
    return true;
}

// A path to show in the new root as it is here: a top-level link as the
// same link, a file or folder by a detached copy of its mounts.
struct Shown {
    std::string path;
    int tree = -1;
    bool folder = false;
    std::string linkTarget;
};

// Takes what shows path; missing is no fault, false when it is there but
// cannot be copied.
bool prepare(const std::string& path, std::uint64_t attributes, Shown& shown)
{
    shown.path = path;
    struct stat about {};
    if (path.empty() || path[0] != '/' || ::lstat(path.c_str(), &about) != 0)
        return true;
    if (S_ISLNK(about.st_mode) && path.find('/', 1) == std::string::npos) {
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
        if (length <= 0)
            return false;
        shown.linkTarget.assign(target, static_cast<std::size_t>(length));
        return true;
    }
    if (::stat(path.c_str(), &about) != 0)
        return true;
    shown.folder = S_ISDIR(about.st_mode);
    shown.tree = detachedCopy(path.c_str(), attributes);
    return shown.tree >= 0;
}

bool place(const Shown& shown)
{
    const std::string inRoot = kNewRoot + shown.path;
    if (!shown.linkTarget.empty())
        return ::symlink(shown.linkTarget.c_str(), inRoot.c_str()) == 0;
    if (shown.tree < 0)
        return true;
    const bool placed = makeMountPoint(inRoot, shown.folder)
        && ::syscall(SYS_move_mount, shown.tree, "", AT_FDCWD, inRoot.c_str(), kMoveFromEmptyPath) == 0;
    ::close(shown.tree);
    return placed;
}

bool dropPowers()
{
    __user_cap_header_struct header {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3] {};
    return ::syscall(SYS_capset, &header, none) == 0;
}

} // namespace

namespace {

// A user namespace in which this process keeps its user and group, with
// the other namespaces of flags.
bool enterUserNamespaceWith(int flags)
{
    const uid_t user = ::geteuid();
    const gid_t group = ::getegid();
    if (::unshare(CLONE_NEWUSER | flags) != 0)
        return false;
    char userMap[64];
    char groupMap[64];
    std::snprintf(userMap, sizeof userMap, "%u %u 1\n", user, user);
    std::snprintf(groupMap, sizeof groupMap, "%u %u 1\n", group, group);
    // Unmapped, the process would be nobody and could open nothing.
    return writeText("/proc/self/setgroups", "deny") && writeText("/proc/self/uid_map", userMap)
        && writeText("/proc/self/gid_map", groupMap);
}

// Whether this process has made the network and PID namespaces of its
// runs already: making a network namespace is the dearest part of a run's
// walls, and a PID namespace of a run's own needs a second fork.
bool serverNamespaces = false;

// Whether a server's namespaces and a run's root can be made here, tried
// by a child first: a kernel may allow user namespaces but refuse what
// they are needed for (an older one without the mount calls, a security
// module that takes their powers), and a server caught half-way in a user
// namespace could read nothing at all.
bool wallsCanBeMade()
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (!enterUserNamespaceWith(CLONE_NEWNET | CLONE_NEWPID))
            ::_exit(1);
        const pid_t run = ::fork();
        if (run == 0)
            ::_exit(enterUserNamespaceWith(CLONE_NEWNS | CLONE_NEWIPC) && enterOwnRoot({}) ? 0 : 1);
        int status = -1;
        while (run > 0 && ::waitpid(run, &status, 0) < 0 && errno == EINTR) {
        }
        ::_exit(run > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : 1);
    }
    int status = -1;
    while (child > 0 && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

bool enterServerNamespaces()
{
    if (!wallsCanBeMade() || !enterUserNamespaceWith(CLONE_NEWNET | CLONE_NEWPID))
        return false;
    // The first process of the PID namespace lives as long as the server:
    // the namespace ends with it.
    const pid_t keeper = ::fork();
    if (keeper == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::close_range(STDERR_FILENO + 1, ~0u, 0);
        for (;;)
            ::pause();
    }
    serverNamespaces = keeper > 0;
    return serverNamespaces;
}

bool enterOwnNamespaces()
{
    return enterUserNamespaceWith(CLONE_NEWNS | CLONE_NEWIPC | (serverNamespaces ? 0 : CLONE_NEWNET));
}

bool ownNamespacesAllowed()
{
    static const bool allowed = wallsCanBeMade();
    return allowed;
}

bool enterOwnRoot(const OwnRootPlan& plan)
{
    // Nothing done here reaches the mounts of the rest of the machine.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    // Copies of what is shown are taken before the new root covers /tmp,
    // where the picture or the folder may lie.
    std::vector<Shown> shown;
    bool prepared = true;
    const auto show = [&](const std::string& path, std::uint64_t attributes) {
        shown.emplace_back();
        prepared = prepare(path, attributes, shown.back()) && prepared;
    };
    for (const char* path : kSystemPaths)
        show(path, kMountReadOnly | kMountNoSetId | kMountNoDevices);
    for (const char* path : kDevices)
        show(path, kMountReadOnly | kMountNoSetId | kMountNoExec);
    for (const std::string& path : plan.readOnly)
        show(path, kMountReadOnly | kMountNoSetId | kMountNoDevices | kMountNoExec);
    if (!plan.writable.empty())
        show(plan.writable, kMountNoSetId | kMountNoDevices | kMountNoExec);
    bool placed = prepared
        && ::mount("orvimg-worker", kNewRoot, "tmpfs", MS_NOSUID | MS_NODEV, "mode=0755,size=1m") == 0;
    for (const Shown& each : shown) {
        if (placed)
            placed = place(each);
        else if (each.tree >= 0)
            ::close(each.tree);
    }
    if (!placed)
        return false;
    // The new root takes the old one's place; the old one is let go whole.
    if (::chdir(kNewRoot) != 0 || ::syscall(SYS_pivot_root, ".", ".") != 0
        || ::umount2(".", MNT_DETACH) != 0 || ::chdir("/") != 0)
        return false;
    const MountAttributes readOnly {kMountReadOnly, 0, 0, 0};
    return ::syscall(SYS_mount_setattr, AT_FDCWD, "/", 0, &readOnly, sizeof readOnly) == 0 && dropPowers();
}

} // namespace orvimg
