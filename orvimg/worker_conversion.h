// Picture conversion in the picture worker, a process of its own under
// limits: a decoder that crashes, hangs or runs away refuses that one
// picture, like an unreadable file.
#pragma once

#include "orvimg/plain_bitmap.h"
#include "orvimg/worker_process.h"

#include <string>

namespace orvimg {

// Has worker convert the picture at source, turned as asked, into
// destination as a 24-bit bitmap. False leaves destination as it was and
// nothing else behind, however the worker ends. source and destination may
// be the same file.
[[nodiscard]] bool convertInWorker(const std::string& worker, const char* source, const char* destination,
                                   QuarterTurn turn, const WorkerLimits& limits = {});

} // namespace orvimg
