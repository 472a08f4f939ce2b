// orvimg_setbuffer [request]: opens the exchange file "orvimg.bmp" of the working
// folder in GIMP as a new image; the user's open images stay as they are.
// When GIMP is not running it is started with the picture.
#include "host/BridgeRun.h"
#include "host/GimpBus.h"
#include "host/ScriptFu.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

// Zero means different things on the two routes: with a running GIMP, that its script reported the
// picture opened; with a newly started one, only that the process was launched.
int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    constexpr char bridge[] = "orvimg_setbuffer";
    // The clock starts before the checks below, so the time they take is part of the 60 seconds.
    const QDeadlineTimer deadline(host::BridgeDeadlineSeconds * 1000);

    const std::optional<host::BridgeRequest> request = host::RequestFromArguments(application.arguments());
    if (!request)
        return host::Fail(bridge, {host::GimpOutcome::Failed, QStringLiteral("usage: %1 [request]").arg(bridge)});
    host::RemoveStaleWorkFiles();

    const QString picture = host::ExchangeFilePath();
    // Checked before GIMP is looked for, so that no GIMP is started for a picture that does not
    // exist.
    if (!QFileInfo(picture).isFile())
        return host::Fail(bridge, {host::GimpOutcome::Failed, QStringLiteral("there is no %1 to send").arg(picture)});

    const host::GimpOutcome running = host::GimpRunning();
    // Only a clear "not running" starts GIMP. When the bus cannot be reached, GIMP may well be
    // open unseen, so that case ends as a failure further down.
    if (running.kind == host::GimpOutcome::NotRunning) {
        const QString gimp = QStandardPaths::findExecutable(QStringLiteral("gimp"));
        if (gimp.isEmpty())
            return host::Fail(bridge, {host::GimpOutcome::NotRunning,
                                       QStringLiteral("GIMP is not running and not installed (no \"gimp\" on the PATH)")});
        // Detached, GIMP outlives this process. It gets the picture as its argument, so no script
        // or status file is needed.
        if (!QProcess::startDetached(gimp, {picture}))
            return host::Fail(bridge, {host::GimpOutcome::NotRunning,
                                       QStringLiteral("GIMP could not be started from %1").arg(gimp)});
        return 0;
    }
    if (running.kind != host::GimpOutcome::Done)
        return host::Fail(bridge, running);

    const QString status = host::WorkFile(*request, ".status");
    const host::WorkFiles workFiles{status};
    const host::GimpOutcome opened = host::RunScriptInGimp(host::SetBufferScript(picture, status), status, deadline);
    if (opened.kind != host::GimpOutcome::Done)
        return host::Fail(bridge, opened);
    return 0;
}
