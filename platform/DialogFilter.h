// File dialogs take their list of file types in Qt's form; the program
// writes it in the pair form "Description|pattern;pattern|...".
#pragma once

#include <QString>

namespace platform {

// "Pictures|*.jpg;*.png|All Files|*.*" becomes
// "Pictures (*.jpg *.png);;All Files (*)". Descriptions are kept as they
// are; "*.*", which means every file in the pair form, becomes "*" so that
// names without a dot are listed too. A pattern-less last description is
// dropped.
[[nodiscard]] QString QtDialogFilter(const QString& pairs);

}  // namespace platform
