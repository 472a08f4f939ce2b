/*
 * Reaches a running GIMP over the D-Bus session bus and turns what comes back into a GimpOutcome.
 * GimpRunning only asks the bus whether GIMP's name is taken. RunScriptInGimp empties the status
 * file, sends the script in one blocking call, then polls that file until a whole line stands in
 * it or the deadline passes. The call's reply and the file answer different questions: the reply
 * says that GIMP took the script, the file how the script ended.
 */
#include "host/GimpBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <optional>

namespace host {
namespace {

constexpr char GimpService[] = "org.gimp.GIMP.UI";
constexpr char GimpObject[] = "/org/gimp/GIMP/UI";
constexpr char GimpInterface[] = "org.gimp.GIMP.UI";
// GIMP answers at once when it is idle, but a call made while it starts up
// has been seen to take several seconds.
constexpr int CallTimeoutMs = 30'000;
constexpr int StatusPollMs = 100;

GimpOutcome Outcome(GimpOutcome::Kind kind, const QString& message = {})
{
    return GimpOutcome{kind, message};
}

// The status file's line once it is complete: a script that is still
// writing it has not put the line break yet.
std::optional<QString> StatusLine(const QString& statusPath)
{
    // No value means "look again": the file is missing, cannot be opened, is still empty or lacks
    // its closing line break. The polling loop treats these alike.
    QFile file(statusPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray content = file.read(4096);
    if (!content.endsWith('\n'))
        return std::nullopt;
    return QString::fromUtf8(content).trimmed();
}

}  // namespace

GimpOutcome GimpRunning()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return Outcome(GimpOutcome::Unreachable,
                       QStringLiteral("the session bus cannot be reached (%1)").arg(bus.lastError().message()));
    // The question goes to the bus itself, not to GIMP, so a GIMP that is busy does not hold it
    // up.
    const QDBusReply<bool> registered = bus.interface()->isServiceRegistered(QLatin1String(GimpService));
    if (!registered.isValid())
        return Outcome(GimpOutcome::Unreachable,
                       QStringLiteral("the session bus does not answer (%1)").arg(registered.error().message()));
    if (!registered.value())
        return Outcome(GimpOutcome::NotRunning, QStringLiteral("GIMP is not running"));
    return Outcome(GimpOutcome::Done);
}

GimpOutcome RunScriptInGimp(const QString& script, const QString& statusPath, const QDeadlineTimer& deadline)
{
    // The empty status file tells the script that its answer is still
    // awaited.
    if (QFile status(statusPath); !status.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return Outcome(GimpOutcome::Failed,
                       QStringLiteral("no status file could be made (%1)").arg(status.errorString()));
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(GimpService), QLatin1String(GimpObject),
                                                       QLatin1String(GimpInterface), QStringLiteral("BatchRun"));
    call << QStringLiteral("plug-in-script-fu-eval") << script;
    // The call may use what is left of the deadline, but at most 30 seconds: with 45 s left it
    // gets 30000 ms, with 12 s left 12000. A deadline already passed gives 1 ms.
    const int timeout = int(std::clamp<qint64>(deadline.remainingTime(), 1, CallTimeoutMs));
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, timeout);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        // GIMP can quit between GimpRunning and this call; the bus then reports an unknown
        // service, which gives the same outcome as finding no GIMP in the first place.
        if (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown"))
            return Outcome(GimpOutcome::NotRunning, QStringLiteral("GIMP is not running"));
        return Outcome(GimpOutcome::Unreachable,
                       QStringLiteral("GIMP did not take the request (%1)").arg(reply.errorMessage()));
    }
    // A reply without arguments yields an invalid variant, which reads as false and so counts as a
    // refusal.
    if (reply.arguments().value(0).toBool() != true)
        return Outcome(GimpOutcome::Failed, QStringLiteral("GIMP refused to run the request"));

    while (!deadline.hasExpired()) {
        if (const std::optional<QString> status = StatusLine(statusPath)) {
            // The answer is already in memory, so the file can go whether the script succeeded or
            // not.
            QFile::remove(statusPath);
            if (*status == QLatin1String("ok"))
                return Outcome(GimpOutcome::Done);
            // The prefix "error: " is seven characters long, so "error: GIMP has no open image"
            // becomes "GIMP has no open image". Another word, such as "gone", is quoted whole.
            return Outcome(GimpOutcome::Failed, status->startsWith(QLatin1String("error: "))
                                                    ? status->mid(7)
                                                    : QStringLiteral("GIMP's script answered \"%1\"").arg(*status));
        }
        QThread::msleep(StatusPollMs);
    }
    return Outcome(GimpOutcome::Failed,
                   QStringLiteral("GIMP did not finish within %1 seconds").arg(BridgeDeadlineSeconds));
}

}  // namespace host
