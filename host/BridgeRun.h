// What both bridges share: where they work, and how they end.
#pragma once

#include "host/GimpBus.h"

#include <QString>

namespace host {

// A file of this bridge's own in the working folder (the exchange folder),
// named after the bridge and its process so that two bridges never share
// one.
[[nodiscard]] QString PrivateWorkFile(const char* bridge, const char* suffix);

// The absolute path of the exchange file in the working folder.
[[nodiscard]] QString ExchangeFilePath();

// Prints why the bridge failed on standard error and gives the exit status:
// 2 when GIMP cannot be reached at all, 1 when it failed at the work.
int Fail(const char* bridge, const GimpOutcome& outcome);

}  // namespace host
