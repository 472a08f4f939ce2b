#include "host/BridgeRun.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace host {

QString PrivateWorkFile(const char* bridge, const char* suffix)
{
    return QDir::current().absoluteFilePath(
        QStringLiteral(".%1-%2%3").arg(QLatin1String(bridge)).arg(QCoreApplication::applicationPid()).arg(QLatin1String(suffix)));
}

QString ExchangeFilePath()
{
    return QDir::current().absoluteFilePath(QStringLiteral("orvimg.bmp"));
}

int Fail(const char* bridge, const GimpOutcome& outcome)
{
    std::fprintf(stderr, "%s: %s\n", bridge, outcome.message.toLocal8Bit().constData());
    return outcome.kind == GimpOutcome::NotRunning || outcome.kind == GimpOutcome::Unreachable ? 2 : 1;
}

}  // namespace host
