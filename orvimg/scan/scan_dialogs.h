// The library's scanning commands with their dialogs: choosing the scanner,
// and scanning a page with progress and Cancel.
#pragma once

namespace orvimg {

// Lets the user choose the scanner for the next scans and keeps the choice.
// False when there is none to choose from or the user cancels.
[[nodiscard]] bool chooseScanner();

// Scans one page from the chosen scanner (the first one found when none
// was chosen or the chosen one is gone) and writes it to destination as a
// 24-bit bitmap. When no page arrives (no scanner, Cancel, an error), the
// file at destination is removed, so that an older picture there is never
// taken for the scan.
[[nodiscard]] bool acquirePage(const char* destination);

} // namespace orvimg
