// Scanning one page from an open SANE scanner into memory, and writing it
// out as a bitmap. Runs off the user-interface thread; talks to it only
// through ScanProgress.
#pragma once

#include <sane/sane.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace orvimg {

struct ScanProgress {
    std::atomic<std::int64_t> bytesRead {0};
    std::atomic<std::int64_t> bytesExpected {0};  // 0 while the length is unknown
    std::atomic<bool> cancelRequested {false};
};

struct ScannedPage {
    int width = 0;
    int height = 0;
    int bands = 0;           // 1 grey, 3 colour
    int bytesPerSample = 0;  // 1 or 2 (native byte order, as SANE delivers)
    double dpi = 0.0;        // 0 when the scanner does not tell
    std::vector<std::uint8_t> samples;  // rows top-down, no padding
};

enum class ScanOutcome { Scanned, Cancelled, Failed };

struct ScanResult {
    ScanOutcome outcome = ScanOutcome::Failed;
    std::string error;  // SANE's reason when Failed
    ScannedPage page;
};

// Asks for a colour scan at 300 dpi where the scanner offers it; anything it
// does not offer keeps its own setting.
void prepareScanner(SANE_Handle scanner);

// Scans one page: every frame until the last. Stops early when
// progress.cancelRequested is set.
[[nodiscard]] ScanResult scanPage(SANE_Handle scanner, ScanProgress& progress);

// Writes the page to destination as a 24-bit bitmap.
[[nodiscard]] bool writeScannedPage(const ScannedPage& page, const std::string& destination);

} // namespace orvimg
