// orvimg_getbuffer [request]: writes the user's GIMP image into the exchange
// file "orvimg.bmp" of the working folder, as a 24-bit Windows bitmap
// flattened on white. The file appears under its name only when complete,
// since Zolleta takes it as soon as it can open it, and only while the
// request the bridge was started for is still Zolleta's current one. When
// it cannot, it leaves Zolleta the reason beside the exchange file.
#include "host/BridgeRun.h"
#include "host/ExchangeRequest.h"
#include "host/GimpBus.h"
#include "host/ScriptFu.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    constexpr char bridge[] = "orvimg_getbuffer";
    const QDeadlineTimer deadline(host::BridgeDeadlineSeconds * 1000);

    const std::optional<host::BridgeRequest> request = host::RequestFromArguments(application.arguments());
    if (!request)
        return host::Fail(bridge, {host::GimpOutcome::Failed, QStringLiteral("usage: %1 [request]").arg(bridge)});
    host::RemoveStaleWorkFiles();

    const host::GimpOutcome running = host::GimpRunning();
    if (running.kind != host::GimpOutcome::Done)
        return host::FailRequest(bridge, *request, running);

    // GIMP writes the picture into a file of this request's own beside the
    // exchange file, which takes the exchange file's name once GIMP is done.
    const QString partial = host::WorkFile(*request, ".bmp.part");
    const QString status = host::WorkFile(*request, ".status");
    const host::WorkFiles workFiles{partial, status};
    const host::GimpOutcome written =
        host::RunScriptInGimp(host::GetBufferScript(partial, status), status, deadline);
    if (written.kind != host::GimpOutcome::Done)
        return host::FailRequest(bridge, *request, written);
    switch (host::DeliverIfCurrent(partial, host::ExchangeFilePath(), request->token)) {
    case host::Delivery::Delivered:
        return 0;
    case host::Delivery::Dropped:
        std::fprintf(stderr, "%s: Zolleta has made a newer request; this picture is dropped\n", bridge);
        return 1;
    case host::Delivery::Failed:
        break;
    }
    return host::FailRequest(
        bridge, *request, {host::GimpOutcome::Failed, QStringLiteral("the exchange file could not be put in place")});
}
