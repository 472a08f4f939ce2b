// The program's scratch files live in a folder of their own inside the
// temporary folder, private to the user, so that another user cannot plant
// or link a file under the fixed scratch name.
#pragma once

#include <QString>

namespace platform {

// Returns the private folder (ending in "/") inside tempFolder: the
// per-user folder "zolleta-<uid>" when it is ours, a directory, not a link
// and closed to others; otherwise a fresh folder of a unique name. Empty
// when neither can be made.
[[nodiscard]] QString PrivateScratchFolder(const QString& tempFolder);

// Removes the private folder when it is empty; any failure is ignored.
void RemovePrivateScratchFolder(const QString& folder);

}  // namespace platform
