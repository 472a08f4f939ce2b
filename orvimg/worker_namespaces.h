// The picture worker's own namespaces: a user, mount and IPC namespace of
// each run's own, a network and a PID namespace that only the runs of one
// server share, and a root that holds only the picture, the worker's folder and
// what the libraries read, all but the folder read-only. Needs a kernel
// that lets this user make user namespaces; where it does not, the worker
// runs behind its other walls (worker_sandbox.h) alone.
#pragma once

#include <string>
#include <vector>

namespace orvimg {

// What the worker may see of the machine besides the system's libraries,
// their configuration and a few devices.
struct OwnRootPlan {
    std::vector<std::string> readOnly;  // absolute paths of files or folders, shown at the same paths
    std::string writable;               // an absolute folder, shown writable; may be empty
};

// In a serving worker with one thread, before its first run: enters a
// user namespace, a network namespace without any network and a PID
// namespace, which every run it forks then shares (a PID namespace of a
// run's own would need a second fork for each). False, with nothing
// changed, when the kernel would refuse them or a run's root; the runs
// must then make no namespaces either.
[[nodiscard]] bool enterServerNamespaces();

// In a process with one thread: enters namespaces of its own (user, mount,
// IPC, and network unless its server made one) in which it keeps its user
// and group. False when the kernel refuses, and then nothing has changed.
[[nodiscard]] bool enterOwnNamespaces();

// Whether this process's user may make a server's namespaces and a run's
// namespaces and root, asked once of a short-lived child.
[[nodiscard]] bool ownNamespacesAllowed();

// After enterOwnNamespaces: makes the root hold only what plan names and
// what the libraries need, read-only but the writable folder, and gives up
// the powers the namespace gave. False when it could not be made; the
// process must then read nothing.
[[nodiscard]] bool enterOwnRoot(const OwnRootPlan& plan);

} // namespace orvimg
