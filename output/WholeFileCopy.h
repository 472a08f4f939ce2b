// Copies a file so that the destination is either the complete copy or
// untouched: the copy is written beside it and renamed into place.
#pragma once

#include <QString>

// Returns an empty text on success, otherwise why the copy failed.
[[nodiscard]] QString CopyWholeFile(const QString& source, const QString& destination);
