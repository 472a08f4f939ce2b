// Where the library finds its picture worker.
#pragma once

#include <string>

namespace orvimg {

// The worker program beside the library's own file, links resolved, so that
// a link to the library elsewhere still finds the worker it was built
// with. Empty when the library cannot tell where it lies.
[[nodiscard]] std::string workerBesideLibrary();

} // namespace orvimg
