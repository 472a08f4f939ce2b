// A ZIP archive written the way every replaced file is: into a new file
// beside its destination, flushed to disk and renamed into place when the
// archive closes, and removed if writing fails, so that an old file at the
// destination is never left half overwritten.
#pragma once

#include <QString>

#include <zip.h>

// A new, empty archive that zip_close() saves to path; nullptr with error
// set when it cannot be made.
[[nodiscard]] zip_t* CreateSavingZip(const QString& path, zip_error_t* error);
