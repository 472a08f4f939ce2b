// Splitting a file name into its folder, name and extension, by the one
// rule the graphics library keeps for every path (orvimg/file_path.h), and
// telling a name that stays inside the folder it is joined to.
#pragma once

#include <QString>

// The parts of a file name: the name without folder and extension, the
// folder with its trailing separator (empty when there is none), and the
// extension with its dot in upper case (empty when the name has none).
struct FileNameParts {
    QString caption;
    QString path;
    QString ext;
};
[[nodiscard]] FileNameParts SplitFileName(const QString& name);

// Whether name, joined to a folder, names a file directly inside it: not
// empty, not "." or "..", and without a separator ("/", or the "\\" that a
// name written on Windows may carry).
[[nodiscard]] bool IsPlainFileName(const QString& name);

// A per-user base folder by the desktop's rule: the folder the environment
// variable names when it is an absolute path (a relative one is ignored),
// else homeFallback under the home folder (".local/share" for
// XDG_DATA_HOME, ".local/state" for XDG_STATE_HOME).
[[nodiscard]] QString UserBaseFolder(const char* variable, const QString& homeFallback);
