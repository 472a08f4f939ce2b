#include "orvimg/worker_sandbox.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <initializer_list>
#include <sched.h>
#include <seccomp.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace orvimg {

namespace {

// Landlock's interface, spelled out here: Debian 12's kernel headers know
// only its first two versions, while the kernel the program runs on may
// offer more.
constexpr std::uint32_t kLandlockAskVersion = 1u << 0;
constexpr int kLandlockRulePathBeneath = 1;

constexpr std::uint64_t kWriteFile = 1ull << 1;
constexpr std::uint64_t kReadFile = 1ull << 2;
constexpr std::uint64_t kReadFolder = 1ull << 3;
constexpr std::uint64_t kRemoveFolder = 1ull << 4;
constexpr std::uint64_t kRemoveFile = 1ull << 5;
constexpr std::uint64_t kMakeFolder = 1ull << 7;
constexpr std::uint64_t kMakeFile = 1ull << 8;
constexpr std::uint64_t kAllOfVersion1 = (1ull << 13) - 1;  // execute up to making symbolic links
constexpr std::uint64_t kRefer = 1ull << 13;                // version 2: moving between folders
constexpr std::uint64_t kTruncate = 1ull << 14;             // version 3
constexpr std::uint64_t kBindTcp = 1ull << 0;               // version 4: the network
constexpr std::uint64_t kConnectTcp = 1ull << 1;
constexpr std::uint64_t kScopeAbstractSockets = 1ull << 0;  // version 6: what lies outside the shell
constexpr std::uint64_t kScopeSignals = 1ull << 1;

struct RulesetAttributes {
    std::uint64_t handledFileAccess = 0;
    std::uint64_t handledNetworkAccess = 0;
    std::uint64_t scoped = 0;
};

struct __attribute__((packed)) PathBeneathAttributes {
    std::uint64_t allowedAccess;
    std::int32_t parentDescriptor;
};

struct Descriptor {
    explicit Descriptor(int value) : value(value) {}
    ~Descriptor()
    {
        if (value >= 0)
            ::close(value);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int value;
};

bool allowBeneath(int ruleset, const char* path, std::uint64_t access)
{
    const Descriptor place(::open(path, O_PATH | O_CLOEXEC));
    if (place.value < 0)
        return false;
    const PathBeneathAttributes rule {access, place.value};
    return ::syscall(SYS_landlock_add_rule, ruleset, kLandlockRulePathBeneath, &rule, 0) == 0;
}

// Reading stays open everywhere, since loaders read what they need when
// they need it (ImageMagick's configuration, fonts for a drawing, colour
// profiles, libvips' own modules); writing is confined to the worker's
// folder, and no file may be run.
bool confineFiles(int abi, const char* writableFolder)
{
    RulesetAttributes attributes;
    attributes.handledFileAccess = kAllOfVersion1 | (abi >= 2 ? kRefer : 0) | (abi >= 3 ? kTruncate : 0);
    if (abi >= 4)
        attributes.handledNetworkAccess = kBindTcp | kConnectTcp;
    if (abi >= 6)
        attributes.scoped = kScopeAbstractSockets | kScopeSignals;
    // Older kernels take the shorter structure their version knows.
    const std::size_t size = abi >= 6 ? sizeof(RulesetAttributes)
                                      : abi >= 4 ? 2 * sizeof(std::uint64_t) : sizeof(std::uint64_t);
    const Descriptor ruleset(static_cast<int>(::syscall(SYS_landlock_create_ruleset, &attributes, size, 0)));
    if (ruleset.value < 0)
        return false;
    const std::uint64_t truncate = abi >= 3 ? kTruncate : 0;
    if (!allowBeneath(ruleset.value, "/", kReadFile | kReadFolder))
        return false;
    // Where output is thrown away, as some libraries do.
    allowBeneath(ruleset.value, "/dev/null", kReadFile | kWriteFile | truncate);
    if (writableFolder && *writableFolder)
        allowBeneath(ruleset.value, writableFolder,
                     kReadFile | kReadFolder | kWriteFile | kRemoveFile | kRemoveFolder | kMakeFile | kMakeFolder
                         | truncate | (abi >= 2 ? kRefer : 0));
    return ::syscall(SYS_landlock_restrict_self, ruleset.value, 0) == 0;
}

// Calls that the kernel numbers the same on every architecture but that
// Debian 12's libseccomp does not know by name yet.
constexpr int kFchmodat2 = 452;
constexpr int kSetxattrat = 463;
constexpr int kRemovexattrat = 466;

// Everything refused outright, after Flatpak's and glycin's lists: sockets
// (the network, or another program's services); programs started and
// processes forked; reaching into other processes; leaving or changing the
// namespaces and mounts; the kernel's key store; changing any file's mode,
// owner, times or extended attributes (the worker writes into open
// descriptors and its folder, which need none of it); and the kernel
// interfaces that have served most escapes (BPF, performance counters,
// userfaultfd, io_uring, which opens files and sockets past the filter's
// view).
bool refuseOutright(scmp_filter_ctx filter, std::uint32_t refuse)
{
    for (const int call :
         {SCMP_SYS(socket), SCMP_SYS(socketpair), SCMP_SYS(execve), SCMP_SYS(execveat), SCMP_SYS(fork),
          SCMP_SYS(vfork), SCMP_SYS(ptrace), SCMP_SYS(process_vm_readv), SCMP_SYS(process_vm_writev),
          SCMP_SYS(kcmp), SCMP_SYS(pidfd_open), SCMP_SYS(pidfd_getfd), SCMP_SYS(pidfd_send_signal),
          SCMP_SYS(tkill), SCMP_SYS(unshare), SCMP_SYS(setns), SCMP_SYS(mount), SCMP_SYS(umount2),
          SCMP_SYS(pivot_root), SCMP_SYS(chroot), SCMP_SYS(open_tree), SCMP_SYS(move_mount), SCMP_SYS(fsopen),
          SCMP_SYS(fsconfig), SCMP_SYS(fsmount), SCMP_SYS(fspick), SCMP_SYS(mount_setattr),
          SCMP_SYS(open_by_handle_at), SCMP_SYS(name_to_handle_at), SCMP_SYS(keyctl), SCMP_SYS(add_key),
          SCMP_SYS(request_key), SCMP_SYS(chmod), SCMP_SYS(fchmod), SCMP_SYS(fchmodat), kFchmodat2,
          SCMP_SYS(chown), SCMP_SYS(fchown), SCMP_SYS(lchown), SCMP_SYS(fchownat), SCMP_SYS(utime),
          SCMP_SYS(utimes), SCMP_SYS(futimesat), SCMP_SYS(utimensat), SCMP_SYS(setxattr), SCMP_SYS(lsetxattr),
          SCMP_SYS(fsetxattr), SCMP_SYS(removexattr), SCMP_SYS(lremovexattr), SCMP_SYS(fremovexattr),
          kSetxattrat, kRemovexattrat, SCMP_SYS(memfd_create), SCMP_SYS(bpf), SCMP_SYS(perf_event_open),
          SCMP_SYS(userfaultfd), SCMP_SYS(io_uring_setup), SCMP_SYS(io_uring_enter), SCMP_SYS(io_uring_register),
          SCMP_SYS(syslog), SCMP_SYS(acct), SCMP_SYS(quotactl), SCMP_SYS(uselib)})
        if (seccomp_rule_add(filter, refuse, call, 0) != 0)
            return false;
    return true;
}

// Signals reach this process alone: libraries raise and abort into
// themselves, which a pid compared against our own allows; kill(-1), a
// whole group, or any other process is refused.
bool signalOnlyItself(scmp_filter_ctx filter, std::uint32_t refuse)
{
    const auto self = static_cast<scmp_datum_t>(::getpid());
    for (const int call :
         {SCMP_SYS(kill), SCMP_SYS(tgkill), SCMP_SYS(rt_sigqueueinfo), SCMP_SYS(rt_tgsigqueueinfo)})
        if (seccomp_rule_add(filter, refuse, call, 1, SCMP_A0(SCMP_CMP_NE, self)) != 0)
            return false;
    return true;
}

// No sockets, programs, processes or the other refusals above; threads,
// which libvips and its loaders start for themselves, stay allowed. A
// refused call fails with EPERM, which every library handles as an error,
// rather than ending the worker.
bool confineCalls()
{
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ALLOW);
    if (!filter)
        return false;
    const std::uint32_t refuse = SCMP_ACT_ERRNO(EPERM);
    bool built = refuseOutright(filter, refuse) && signalOnlyItself(filter, refuse);
    // clone makes a thread when CLONE_THREAD is among its flags, a process
    // otherwise.
    built = built
        && seccomp_rule_add(filter, refuse, SCMP_SYS(clone), 1, SCMP_A0(SCMP_CMP_MASKED_EQ, CLONE_THREAD, 0)) == 0;
    // clone3 keeps its flags in memory, where a filter cannot look: "not
    // there" makes the C library fall back to clone for its threads.
    built = built && seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0) == 0;
    // Typing into the terminal the program was started from.
    for (const unsigned long request : {TIOCSTI, TIOCLINUX})
        built = built
            && seccomp_rule_add(filter, refuse, SCMP_SYS(ioctl), 1,
                                SCMP_A1(SCMP_CMP_MASKED_EQ, 0xffffffffu, request)) == 0;
    // Asking the execution domain stays allowed; changing it (to turn off
    // address randomisation, say) does not.
    built = built
        && seccomp_rule_add(filter, refuse, SCMP_SYS(personality), 1, SCMP_A0(SCMP_CMP_NE, 0xffffffffu)) == 0;
    const bool loaded = built && seccomp_load(filter) == 0;
    seccomp_release(filter);
    return loaded;
}

} // namespace

int landlockAbiVersion()
{
    const long version = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, kLandlockAskVersion);
    return version > 0 ? static_cast<int>(version) : 0;
}

SandboxState shutIn(const char* writableFolder, int highestLandlockAbi)
{
    SandboxState state;
    // Both locks need it, and it keeps a program made set-user-ID from
    // gaining anything should one be run after all.
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return state;
    state.landlockAbi = std::min(landlockAbiVersion(), std::max(highestLandlockAbi, 0));
    state.files = state.landlockAbi > 0 && confineFiles(state.landlockAbi, writableFolder);
    state.calls = confineCalls();
    return state;
}

} // namespace orvimg
