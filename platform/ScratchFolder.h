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

// Makes the folder at path private to the user (mode 0700), or checks that
// the folder already there is ours, a directory and not a link, closing it
// to others if need be. False when neither holds.
[[nodiscard]] bool MakePrivateFolder(const QString& path);

// Removes a private folder that PrivateScratchFolder made, when it is empty;
// any other folder (the temporary folder itself, when no private folder could
// be made) is left alone, and so is any failure.
void RemovePrivateScratchFolder(const QString& folder);

}  // namespace platform
