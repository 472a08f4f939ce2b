// The dialog in which the user picks the scanner for the next scans.
#pragma once

#include "orvimg/scan/sane_session.h"

#include <QString>
#include <optional>
#include <vector>

class QWidget;

namespace orvimg {

// Shows the scanners, current one selected (else the first); the chosen
// scanner's SANE name, or nothing when the user cancels.
[[nodiscard]] std::optional<QString> askForScanner(const std::vector<ScannerInfo>& scanners,
                                                   const QString& current, QWidget* parent);

} // namespace orvimg
