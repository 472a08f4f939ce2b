// The picture worker's shell: before it reads a byte of an untrusted file,
// the worker gives up what a decoder taken over by that file could misuse.
#pragma once

namespace orvimg {

// What shutting in achieved.
struct SandboxState {
    bool calls = false;     // seccomp: no sockets, no new processes, no exec
    int landlockAbi = 0;    // 0: the kernel has no Landlock; files stay writable
    bool files = false;     // Landlock: writes only inside writableFolder
};

// Shuts the calling process in, for good and for every thread it starts
// later: it may read any file it could read before, write only into the
// descriptors it already holds and inside writableFolder (nullptr or "":
// nowhere), and may create no socket, start no program and fork no
// process; threads stay allowed. Call it while the process has one thread.
// The Landlock part needs a kernel that offers it; calls is false when the
// seccomp part could not be set up, and then the worker must not go on.
[[nodiscard]] SandboxState shutIn(const char* writableFolder);

// The Landlock ABI version that the running kernel offers, 0 for none.
[[nodiscard]] int landlockAbiVersion();

} // namespace orvimg
