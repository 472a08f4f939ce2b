// One use of SANE: started when made, ended when gone. SANE is started
// afresh for every choice and every scan, so that it reads its
// configuration (and sees newly attached scanners) each time.
#pragma once

#include <sane/sane.h>
#include <string>
#include <vector>

namespace orvimg {

struct ScannerInfo {
    std::string name;   // what sane_open() takes
    std::string label;  // vendor and model, for people
};

class SaneSession {
public:
    SaneSession();
    ~SaneSession();
    SaneSession(const SaneSession&) = delete;
    SaneSession& operator=(const SaneSession&) = delete;

    [[nodiscard]] bool started() const { return started_; }
    // The scanners SANE finds now, local and on the network.
    [[nodiscard]] std::vector<ScannerInfo> scanners() const;

private:
    bool started_ = false;
};

// An open scanner, closed when it goes.
class SaneDevice {
public:
    SaneDevice() = default;
    explicit SaneDevice(SANE_Handle handle) : handle_(handle) {}
    ~SaneDevice();
    SaneDevice(SaneDevice&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    SaneDevice& operator=(SaneDevice&&) = delete;
    SaneDevice(const SaneDevice&) = delete;
    SaneDevice& operator=(const SaneDevice&) = delete;

    [[nodiscard]] SANE_Handle handle() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    SANE_Handle handle_ = nullptr;
};

// Opens the scanner by name; an empty device and the reason on failure.
[[nodiscard]] SaneDevice openScanner(const std::string& name, std::string& error);

} // namespace orvimg
