#include "orvimg/vips_runtime.h"

#include <mutex>

namespace orvimg {

bool startVips()
{
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] {
        if (VIPS_INIT("orvimg") != 0) {
            vips_error_clear();
            return;
        }
        // Every conversion reads its file once; the operation cache would
        // only keep files open and, worse, hand back the old picture when a
        // file is replaced under the same name (the scratch bitmap is).
        vips_cache_set_max(0);
        vips_cache_set_max_files(0);
        // A damaged file is refused or read as far as it goes; either way
        // the caller learns it from the result, and the program writes no
        // log, so libvips' warnings about it are not printed.
        g_log_set_handler("VIPS", G_LOG_LEVEL_WARNING,
                          [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
        started = true;
    });
    return started;
}

ImagePtr adoptResult(int status, VipsImage*& out)
{
    ImagePtr image(out);
    out = nullptr;
    if (status != 0) {
        image.reset();
        vips_error_clear();
    }
    return image;
}

} // namespace orvimg
