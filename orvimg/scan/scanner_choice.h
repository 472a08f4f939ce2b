// The scanner the user chose, kept between runs in orvimg.ini in the user's
// configuration folder ($XDG_CONFIG_HOME, or ~/.config when unset).
#pragma once

#include <QString>

namespace orvimg {

[[nodiscard]] QString scannerChoicePath();
// The chosen scanner's SANE name; empty when none was chosen.
[[nodiscard]] QString loadChosenScanner();
void saveChosenScanner(const QString& name);

} // namespace orvimg
