// The names of the system's print queues, as Qt's print support lists them.
// Listing them asks the print server, which can keep the question open for
// as long as it is silent (a frozen or unreachable server: a minute each
// time). So the window reads the last answer, and a fresh one is asked for
// on a thread of its own that nobody waits for.
#pragma once

#include <QStringList>

#include <functional>

class QObject;

namespace platform {

// The last list the server gave; asked for once, and waited for, the first
// time (at start, before the window shows).
[[nodiscard]] QStringList InstalledPrinterNames();

// Asks the server again beside the caller; when its answer differs from the
// last one, runs changed on owner's thread (while owner lives).
void RefreshInstalledPrinters(QObject* owner, std::function<void()> changed);

}  // namespace platform
