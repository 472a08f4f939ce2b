/*
 * Gives a bridge its request, its file names, its clean-up and its exit status. The arguments
 * yield a token and a work name, and the work name goes into the names of the bridge's own files.
 * Those paths are kept in static buffers shared by WorkFiles and the signal handler, so that an
 * ending signal removes the same files as the destructor.
 */
#include "host/BridgeRun.h"

#include "host/ExchangeRequest.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace host {
namespace {

// The work files as the signal handler removes them: filled before the
// handlers are installed and left alone while they are, so that a handler
// reads them safely; unlink() is all it calls.
constexpr int MostWorkFiles = 4;
char workFilePaths[MostWorkFiles][PATH_MAX];
volatile std::sig_atomic_t workFileCount = 0;
constexpr int EndingSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

void RemoveWorkFiles()
{
    for (int index = 0; index < workFileCount; ++index)
        ::unlink(workFilePaths[index]);
}

void RemoveWorkFilesAndEnd(int signal)
{
    RemoveWorkFiles();
    // The handler was reset on entry: the signal, delivered again once this
    // returns, ends the bridge as it would have.
    ::raise(signal);
}

}  // namespace

std::optional<BridgeRequest> RequestFromArguments(const QStringList& arguments)
{
    if (arguments.size() > 2)
        return std::nullopt;
    if (arguments.size() == 2) {
        // The token becomes part of a file name; the check admits just ASCII letters and digits,
        // so it cannot add a folder separator.
        if (!IsRequestToken(arguments.at(1)))
            return std::nullopt;
        return BridgeRequest{arguments.at(1), arguments.at(1)};
    }
    // Without a token the process id keeps the name apart from other running bridges: process 4242
    // gets p4242.
    return BridgeRequest{{}, QStringLiteral("p%1").arg(QCoreApplication::applicationPid())};
}

QString WorkFile(const BridgeRequest& request, const char* suffix)
{
    return QDir::current().absoluteFilePath(QLatin1String(WorkFilePrefix) + request.workName + QLatin1String(suffix));
}

QString ExchangeFilePath()
{
    return QDir::current().absoluteFilePath(QStringLiteral("orvimg.bmp"));
}

void RemoveStaleWorkFiles()
{
    const QDateTime staleBefore = QDateTime::currentDateTimeUtc().addSecs(-StaleWorkFileSeconds);
    const QFileInfoList files = QDir::current().entryInfoList(
        {QLatin1String(WorkFilePrefix) + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& file : files)
        if (file.fileName() != QLatin1String(RequestFileName) && file.lastModified().toUTC() < staleBefore)
            QFile::remove(file.absoluteFilePath());
}

WorkFiles::WorkFiles(std::initializer_list<QString> paths)
{
    int count = 0;
    for (const QString& path : paths) {
        const QByteArray encoded = QFile::encodeName(path);
        // A path past the fourth, or one with no room for its closing zero byte, is not recorded
        // and so not removed here.
        if (count == MostWorkFiles || encoded.size() >= PATH_MAX)
            continue;
        std::memcpy(workFilePaths[count], encoded.constData(), std::size_t(encoded.size()) + 1);
        ++count;
    }
    // Set once the paths are complete and before the handlers go in, so a handler never meets a
    // half-copied path.
    workFileCount = count;
    struct sigaction action {};
    action.sa_handler = RemoveWorkFilesAndEnd;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : EndingSignals)
        sigaddset(&action.sa_mask, signal);
    for (const int signal : EndingSignals)
        sigaction(signal, &action, nullptr);
}

WorkFiles::~WorkFiles()
{
    // The handlers go first, so none runs while the list is being emptied.
    for (const int signal : EndingSignals)
        std::signal(signal, SIG_DFL);
    RemoveWorkFiles();
    workFileCount = 0;
}

int Fail(const char* bridge, const GimpOutcome& outcome)
{
    std::fprintf(stderr, "%s: %s\n", bridge, outcome.message.toLocal8Bit().constData());
    return outcome.kind == GimpOutcome::NotRunning || outcome.kind == GimpOutcome::Unreachable ? 2 : 1;
}

int FailRequest(const char* bridge, const BridgeRequest& request, const GimpOutcome& outcome)
{
    // Without a token this writes no file, and the reason goes to standard error alone.
    ReportBridgeFailure(QDir::currentPath(), request.token, outcome.message);
    return Fail(bridge, outcome);
}

}  // namespace host
