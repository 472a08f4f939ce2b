// The picture worker's shell: before it reads a byte of an untrusted file,
// the worker gives up what a decoder taken over by that file could misuse.
#pragma once

namespace orvimg {

// What shutting in achieved.
struct SandboxState {
    bool calls = false;     // seccomp: no sockets, processes, exec, signals to others, file modes or mounts
    int landlockAbi = 0;    // 0: the kernel has no Landlock; files stay writable
    bool files = false;     // Landlock: writes only inside writableFolder
};

// Shuts the calling process in, for good and for every thread it starts
// later: it may read any file it could read before, write only into the
// descriptors it already holds and inside writableFolder (nullptr or "":
// nowhere), and may create no socket, start no program, fork no process,
// signal no other process, change no file's mode, owner, times or
// attributes, and touch no namespace or mount; threads stay allowed. Call
// it while the process has one thread. The Landlock part needs a kernel
// that offers it, and uses at most highestLandlockAbi of what it offers (a
// test's way to see what an older kernel leaves); calls is false when the
// seccomp part could not be set up, and then the worker must not go on.
inline constexpr int kAnyLandlockAbi = 1 << 16;
[[nodiscard]] SandboxState shutIn(const char* writableFolder, int highestLandlockAbi = kAnyLandlockAbi);

// The Landlock ABI version that the running kernel offers, 0 for none.
[[nodiscard]] int landlockAbiVersion();

} // namespace orvimg
