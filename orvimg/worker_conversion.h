// Picture conversion in the picture worker, a process of its own under
// limits: a decoder that crashes, hangs or runs away refuses that one
// picture, like an unreadable file.
#pragma once

#include "orvimg/output_picture.h"
#include "orvimg/plain_bitmap.h"
#include "orvimg/worker_process.h"

#include <string>

namespace orvimg {

// How a conversion in the worker ended.
enum class WorkerConversion {
    Converted,
    Unreadable,    // not a picture the library reads, or a damaged one
    TooLarge,      // over the library's picture size limit
    TooSlow,       // the worker ran out of time
    ReaderFailed,  // the worker crashed or ran out of memory
    NotWritten,    // no worker, or the destination could not be written
    Cancelled,     // the caller cancelled it; the worker was killed
    DiskFull,      // the bitmap could not be written for want of room
};

// Where the reduced screen copy goes, and the longest side it may have.
struct ScreenCopyRequest {
    const char* destination = nullptr;
    int limit = 0;
};

// Has worker convert the picture at source, turned as asked, into
// destination as a 24-bit bitmap, and into screen (when given) its reduced
// copy. Anything but Converted leaves destination and screen as they were
// and nothing else behind, however the worker ends. source and destination
// may be the same file.
[[nodiscard]] WorkerConversion convertWithWorker(const std::string& worker, const char* source,
                                                 const char* destination, QuarterTurn turn,
                                                 const ScreenCopyRequest* screen = nullptr,
                                                 const WorkerLimits& limits = {});

// A picture's size standing upright.
struct PictureSize {
    int width = 0;
    int height = 0;
};

// Has worker write the screen copy of the picture at source into
// screen.destination and tell its upright size; only what the copy needs is
// decoded.
[[nodiscard]] WorkerConversion screenCopyWithWorker(const std::string& worker, const char* source,
                                                    const ScreenCopyRequest& screen, PictureSize& size,
                                                    const WorkerLimits& limits = {});
// The same, and the picture itself, upright, as a PNG into destination.
[[nodiscard]] WorkerConversion losslessCopyWithWorker(const std::string& worker, const char* source,
                                                      const char* destination, const ScreenCopyRequest& screen,
                                                      PictureSize& size, const WorkerLimits& limits = {});
// Has worker make the picture at source as request asks, its crop written
// into destination as a 24-bit bitmap.
[[nodiscard]] WorkerConversion renderWithWorker(const std::string& worker, const char* source,
                                                const RenderRequest& request, const char* destination,
                                                const WorkerLimits& limits = {});

// The same, the crop's rows written down the pipe rows as they are made
// (output_picture.h); the caller reads them while this waits.
[[nodiscard]] WorkerConversion renderRowsWithWorker(const std::string& worker, const char* source,
                                                    const RenderRequest& request, int rows,
                                                    const WorkerLimits& limits = {});

// The same, converted or not.
[[nodiscard]] bool convertInWorker(const std::string& worker, const char* source, const char* destination,
                                   QuarterTurn turn, const WorkerLimits& limits = {});

} // namespace orvimg
