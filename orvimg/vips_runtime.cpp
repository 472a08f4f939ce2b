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
        // One thread computes every picture, so that a file gets the same
        // answer every time. With more, a loader's error in the last strip
        // can be lost: libvips' thread pool reads its error flag as soon
        // as another thread finds no work left, while the thread that
        // failed may still be running, and its strip, blacked out by the
        // tile cache, is then written as if decoded. libjxl's own threads
        // (as many as libvips has) likewise settle a damaged file
        // differently from run to run. Decoding is sequential in the
        // loaders anyway, so little speed is lost.
        vips_concurrency_set(1);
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
