// libvips start-up and ownership of its objects.
#pragma once

#include <memory>
#include <vips/vips.h>

namespace orvimg {

// Starts libvips the first time it is called (from any thread); false when
// libvips cannot start, in which case every later call is false too.
[[nodiscard]] bool startVips();

struct GObjectUnref {
    void operator()(void* object) const
    {
        if (object)
            g_object_unref(object);
    }
};

// A VipsImage that is released when it goes out of scope.
using ImagePtr = std::unique_ptr<VipsImage, GObjectUnref>;

// Takes the output of a libvips call: null when the call failed. The
// libvips error text is dropped either way, since the caller reports
// failure by its result alone. out is taken by reference so that it is read
// after the call has filled it, whatever order the arguments are evaluated
// in.
[[nodiscard]] ImagePtr adoptResult(int status, VipsImage*& out);

} // namespace orvimg
