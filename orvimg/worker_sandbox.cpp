#include "orvimg/worker_sandbox.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <initializer_list>
#include <sched.h>
#include <seccomp.h>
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

// No sockets (the network, or another program's services), no programs
// started and no processes forked; threads, which libvips and its loaders
// start for themselves, stay allowed. A refused call fails with EPERM,
// which every library handles as an error, rather than ending the worker.
bool confineCalls()
{
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ALLOW);
    if (!filter)
        return false;
    const std::uint32_t refuse = SCMP_ACT_ERRNO(EPERM);
    bool built = true;
    for (const int call : {SCMP_SYS(socket), SCMP_SYS(socketpair), SCMP_SYS(execve), SCMP_SYS(execveat),
                           SCMP_SYS(fork), SCMP_SYS(vfork), SCMP_SYS(ptrace), SCMP_SYS(process_vm_writev),
                           // io_uring makes sockets and opens files past
                           // the filter's view
                           SCMP_SYS(io_uring_setup)})
        built = built && seccomp_rule_add(filter, refuse, call, 0) == 0;
    // clone makes a thread when CLONE_THREAD is among its flags, a process
    // otherwise.
    built = built
        && seccomp_rule_add(filter, refuse, SCMP_SYS(clone), 1, SCMP_A0(SCMP_CMP_MASKED_EQ, CLONE_THREAD, 0)) == 0;
    // clone3 keeps its flags in memory, where a filter cannot look: "not
    // there" makes the C library fall back to clone for its threads.
    built = built && seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0) == 0;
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

SandboxState shutIn(const char* writableFolder)
{
    SandboxState state;
    // Both locks need it, and it keeps a program made set-user-ID from
    // gaining anything should one be run after all.
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return state;
    state.landlockAbi = landlockAbiVersion();
    state.files = state.landlockAbi > 0 && confineFiles(state.landlockAbi, writableFolder);
    state.calls = confineCalls();
    return state;
}

} // namespace orvimg
