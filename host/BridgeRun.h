// What both bridges share: where they work, which request they answer, and
// how they end.
#pragma once

#include "host/GimpBus.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>

namespace host {

// The request a bridge answers: the token the program started it with, or
// none when it was started without one (by hand, or by an older program).
struct BridgeRequest {
    QString token;
    QString workName;  // unique to this request, for the bridge's own files
};

// The request named by the bridge's arguments; nothing when they name none
// that could be one.
[[nodiscard]] std::optional<BridgeRequest> RequestFromArguments(const QStringList& arguments);

// A hidden file of this request's own in the working folder (the exchange
// folder), so that two bridges never share one.
[[nodiscard]] QString WorkFile(const BridgeRequest& request, const char* suffix);

// The absolute path of the exchange file in the working folder.
[[nodiscard]] QString ExchangeFilePath();

// How old another bridge's work file must be before it counts as left
// behind: far past the bridge's deadline, since GIMP may still write a
// file for a bridge that has given up on it.
inline constexpr int StaleWorkFileSeconds = 600;

// Removes the work files in the working folder that a bridge left behind
// (one killed outright, or GIMP's late answer to one that gave up).
void RemoveStaleWorkFiles();

// The bridge's own files, removed on every way it ends: when this object
// goes, and when the bridge is ended by SIGTERM, SIGINT, SIGHUP or SIGQUIT.
// One at a time, made before the work starts.
class WorkFiles {
public:
    WorkFiles(std::initializer_list<QString> paths);
    ~WorkFiles();
    WorkFiles(const WorkFiles&) = delete;
    WorkFiles& operator=(const WorkFiles&) = delete;
};

// Prints why the bridge failed on standard error and gives the exit status:
// 2 when GIMP cannot be reached at all, 1 when it failed at the work.
int Fail(const char* bridge, const GimpOutcome& outcome);

// The same for a request the program waits on: the reason is also left for
// the program beside the exchange file (ReportBridgeFailure), which ends its
// wait with the reason.
int FailRequest(const char* bridge, const BridgeRequest& request, const GimpOutcome& outcome);

}  // namespace host
