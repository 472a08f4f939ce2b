// orvimg_getbuffer: writes the user's GIMP image into the exchange file
// "orvimg.bmp" of the working folder, as a 24-bit Windows bitmap flattened
// on white. The file appears under its name only when complete, since
// Zolleta takes it as soon as it can open it.
#include "host/BridgeRun.h"
#include "host/GimpBus.h"
#include "host/ScriptFu.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    constexpr char bridge[] = "orvimg_getbuffer";
    const QDeadlineTimer deadline(host::BridgeDeadlineSeconds * 1000);

    const host::GimpOutcome running = host::GimpRunning();
    if (running.kind != host::GimpOutcome::Done)
        return host::Fail(bridge, running);

    const QString partial = host::PrivateWorkFile(bridge, ".bmp");
    const QString status = host::PrivateWorkFile(bridge, ".status");
    QFile::remove(partial);
    const host::GimpOutcome written =
        host::RunScriptInGimp(host::GetBufferScript(partial, status), status, deadline);
    if (written.kind != host::GimpOutcome::Done) {
        QFile::remove(partial);
        return host::Fail(bridge, written);
    }
    // rename() replaces the old file in one step; QFile::rename would not
    // overwrite it.
    if (std::rename(QFile::encodeName(partial).constData(),
                    QFile::encodeName(host::ExchangeFilePath()).constData()) != 0) {
        QFile::remove(partial);
        return host::Fail(bridge, {host::GimpOutcome::Failed,
                                   QStringLiteral("the exchange file could not be put in place")});
    }
    return 0;
}
