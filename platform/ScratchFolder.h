// The program's scratch files live in a folder of their own inside the
// temporary folder, private to the user, so that another user cannot plant
// or link a file under the fixed scratch name.
#pragma once

#include <QString>
#include <functional>

namespace platform {

// The user's folder for temporary files, ending in "/".
struct TempFolderChoice {
    QString Folder;
    bool Found = false;  // true when TEMP or TMP named it
};

// Reads a variable; a null QString means the variable is not defined.
using EnvironmentLookup = std::function<QString(const char* name)>;

// The process's own environment.
[[nodiscard]] QString SystemEnvironment(const char* name);

// TEMP, then TMP (names compared exactly, as the environment does). A value
// longer than 255 characters is treated like an undefined variable. With
// neither, the system's folder: TMPDIR, then /tmp, with Found false.
[[nodiscard]] TempFolderChoice ResolveTempFolder(const EnvironmentLookup& lookup);

// The user's own folder "zolleta-<uid>" inside tempFolder, ending in "/",
// when it is ours, a directory, not a link and closed to others (made so if
// need be); empty otherwise.
[[nodiscard]] QString PerUserTempFolder(const QString& tempFolder);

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

// Removes the half-written files ("." + name + "." + 16 hex digits) that a
// run killed while it replaced a file left in folder. Only for folders of
// this program's own (the scratch and exchange folders), at a start, when no
// other copy runs; the number removed.
int RemoveAbandonedPartialFiles(const QString& folder);

}  // namespace platform
