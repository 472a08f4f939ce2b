// The print server rewrites its list of queues (printers.conf) in its
// configuration folder whenever a queue is added, removed or changed. That
// folder is open to every user for reading, so watching it tells the program
// that the printer list changed without asking the server on every status
// line.
#pragma once

#include <QString>
#include <functional>

class QObject;

namespace platform {

// The folder the local CUPS server keeps its queues in.
[[nodiscard]] QString PrintServerConfigFolder();

// Runs `changed` on the GUI thread once a burst of changes to the folder's
// files has settled (half a second without another). The watch lasts as long
// as owner; a folder that cannot be watched is left alone.
void WatchPrinterSetup(QObject* owner, const QString& folder, std::function<void()> changed);

}  // namespace platform
