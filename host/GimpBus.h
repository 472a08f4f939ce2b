// GIMP as the bridges reach it: its user interface's object on the session
// bus, which runs Script-Fu for us.
#pragma once

#include <QDeadlineTimer>
#include <QString>

namespace host {

// How long a bridge waits for GIMP in all before it gives up.
inline constexpr int BridgeDeadlineSeconds = 60;

// What became of a request to GIMP.
struct GimpOutcome {
    enum Kind { Done, NotRunning, Unreachable, Failed } kind = Failed;
    QString message;  // why, for the user, when not Done
};

// Whether GIMP's user interface is on the session bus; Unreachable when the
// bus itself cannot be reached.
[[nodiscard]] GimpOutcome GimpRunning();

// Runs script in GIMP and waits until it has written statusPath or the
// deadline passes; the caller removes statusPath when it gives up. GIMP answers the call before the script has run and
// reports no error, so the status file is the only answer there is.
[[nodiscard]] GimpOutcome RunScriptInGimp(const QString& script, const QString& statusPath,
                                          const QDeadlineTimer& deadline);

}  // namespace host
