/*
 * Wraps SANE's start, device search, opening and closing so that each is undone by a destructor. A
 * SaneDevice has to go before its SaneSession, because sane_exit ends the use of every handle.
 */
#include "orvimg/scan/sane_session.h"

namespace orvimg {

SaneSession::SaneSession()
{
    SANE_Int version = 0;
    started_ = sane_init(&version, nullptr) == SANE_STATUS_GOOD;
}

SaneSession::~SaneSession()
{
    if (started_)
        sane_exit();
}

// Copies the names out, because the list belongs to SANE and does not outlast the session. The
// list ends with a null pointer; devices without a name are skipped, as they could not be opened.
// A device with neither vendor nor model is labelled by its name.
std::vector<ScannerInfo> SaneSession::scanners() const
{
    std::vector<ScannerInfo> found;
    const SANE_Device** list = nullptr;
    if (!started_ || sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || !list)
        return found;
    for (const SANE_Device** device = list; *device; ++device) {
        const SANE_Device& info = **device;
        if (!info.name || !*info.name)
            continue;
        std::string label;
        for (const char* part : {info.vendor, info.model}) {
            if (part && *part)
                label += (label.empty() ? "" : " ") + std::string(part);
        }
        found.push_back({info.name, label.empty() ? std::string(info.name) : label});
    }
    return found;
}

SaneDevice::~SaneDevice()
{
    if (handle_)
        sane_close(handle_);
}

SaneDevice openScanner(const std::string& name, std::string& error)
{
    SANE_Handle handle = nullptr;
    const SANE_Status status = sane_open(name.c_str(), &handle);
    if (status != SANE_STATUS_GOOD) {
        error = sane_strstatus(status);
        return {};
    }
    return SaneDevice(handle);
}

} // namespace orvimg
