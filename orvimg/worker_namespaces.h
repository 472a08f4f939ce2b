// The picture worker's own namespaces: a user, mount, network and IPC
// namespace of its own, a PID namespace for the process that reads the
// picture, and a root that holds only the picture, the worker's folder and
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

// In a process with one thread: enters namespaces of its own (user, mount,
// network, IPC) in which it keeps its user and group, and makes its next
// child the first process of a PID namespace of its own. False when the
// kernel refuses, and then nothing has changed.
[[nodiscard]] bool enterOwnNamespaces();

// In a process with one thread that will start runs: enters a user
// namespace and a network namespace without any network, which the runs
// it forks later keep instead of making one each (they still make all
// their other namespaces). False when the kernel refuses; the runs then
// make their own.
[[nodiscard]] bool leaveTheNetwork();

// Whether this process's user may make the namespaces, asked once of a
// short-lived child.
[[nodiscard]] bool ownNamespacesAllowed();

// After enterOwnNamespaces: makes the root hold only what plan names and
// what the libraries need, read-only but the writable folder, and gives up
// the powers the namespace gave. False when it could not be made; the
// process must then read nothing.
[[nodiscard]] bool enterOwnRoot(const OwnRootPlan& plan);

} // namespace orvimg
