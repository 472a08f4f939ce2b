// Splitting a file name into its folder, name and extension, by the one
// rule the graphics library keeps for every path (orvimg/file_path.h).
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
