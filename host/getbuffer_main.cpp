// orvimg_getbuffer: writes the user's GIMP image into the exchange file
// "orvimg.bmp" of the working folder, as a 24-bit Windows bitmap flattened
// on white. The file appears under its name only when complete, since
// Zolleta takes it as soon as it can open it.
#include "host/BridgeRun.h"
#include "host/GimpBus.h"
#include "host/ScriptFu.h"
#include "orvimg/replacing_file.h"

#include <QCoreApplication>
#include <QFile>


int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    constexpr char bridge[] = "orvimg_getbuffer";
    const QDeadlineTimer deadline(host::BridgeDeadlineSeconds * 1000);

    const host::GimpOutcome running = host::GimpRunning();
    if (running.kind != host::GimpOutcome::Done)
        return host::Fail(bridge, running);

    // GIMP writes the picture into a new file beside the exchange file,
    // which takes the exchange file's name once GIMP is done.
    orvimg::ReplacingFile exchange(QFile::encodeName(host::ExchangeFilePath()).toStdString());
    if (!exchange.isOpen())
        return host::Fail(bridge, {host::GimpOutcome::Failed,
                                   QStringLiteral("no file could be made beside the exchange file")});
    const QString partial = QFile::decodeName(QByteArray::fromStdString(exchange.temporaryPath()));
    const QString status = host::PrivateWorkFile(bridge, ".status");
    const host::GimpOutcome written =
        host::RunScriptInGimp(host::GetBufferScript(partial, status), status, deadline);
    if (written.kind != host::GimpOutcome::Done)
        return host::Fail(bridge, written);
    if (!exchange.commit())
        return host::Fail(bridge, {host::GimpOutcome::Failed,
                                   QStringLiteral("the exchange file could not be put in place")});
    return 0;
}
