#include "platform/PrintQueue.h"

#include <dlfcn.h>

namespace platform {
namespace {

// CUPS status codes from 0x0400 on are refusals and errors.
constexpr int FirstErrorStatus = 0x0400;

}  // namespace

QString LastPrintSubmissionError()
{
    // The client library is the one Qt's print support loaded; it keeps the
    // last status per thread. It is not loaded a second time here.
    void* library = dlopen("libcups.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (!library)
        return QString();
    using LastError = int (*)();
    using LastErrorString = const char* (*)();
    const auto lastError = reinterpret_cast<LastError>(dlsym(library, "cupsLastError"));
    const auto lastErrorString = reinterpret_cast<LastErrorString>(dlsym(library, "cupsLastErrorString"));
    QString error;
    if (lastError && lastError() >= FirstErrorStatus) {
        const char* text = lastErrorString ? lastErrorString() : nullptr;
        error = text && *text ? QString::fromLocal8Bit(text) : QStringLiteral("The print system refused the job.");
    }
    dlclose(library);
    return error;
}

}  // namespace platform
