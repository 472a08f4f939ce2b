#include "platform/ColourProfiles.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFile>
#include <QHash>
#include <QStringList>

#include <mutex>

namespace platform {
namespace {

const QString Service = QStringLiteral("org.freedesktop.ColorManager");
const QString ManagerPath = QStringLiteral("/org/freedesktop/ColorManager");
const QString ManagerInterface = QStringLiteral("org.freedesktop.ColorManager");
const QString DeviceInterface = QStringLiteral("org.freedesktop.ColorManager.Device");
const QString ProfileInterface = QStringLiteral("org.freedesktop.ColorManager.Profile");
const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// One call that waits at most timeoutMs; an error or no answer gives an
// invalid message.
QDBusMessage Ask(QDBusConnection& bus, const QString& path, const QString& interface, const QString& method,
                 const QVariantList& arguments, int timeoutMs)
{
    QDBusMessage call = QDBusMessage::createMethodCall(Service, path, interface, method);
    call.setArguments(arguments);
    // colord is started by the bus when it is asked for; a machine without
    // it must not make the caller wait for the bus to give up.
    call.setAutoStartService(false);
    const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage ? reply : QDBusMessage();
}

QVariant Property(QDBusConnection& bus, const QString& path, const QString& interface, const QString& name,
                  int timeoutMs)
{
    const QDBusMessage reply =
        Ask(bus, path, PropertiesInterface, QStringLiteral("Get"), {interface, name}, timeoutMs);
    if (reply.arguments().isEmpty())
        return {};
    return reply.arguments().first().value<QDBusVariant>().variant();
}

QString FirstPath(const QDBusMessage& reply)
{
    if (reply.arguments().isEmpty())
        return {};
    return reply.arguments().first().value<QDBusObjectPath>().path();
}

// The device's profiles, the one for colour printing first. CUPS registers
// a queue's profiles under qualifiers of colour model, media and resolution
// ("RGB.Plain.300dpi"), and for each colour model of the driver one of its
// own that has no file: those are passed over by the caller.
QStringList DeviceProfilePaths(QDBusConnection& bus, const QString& device, int timeoutMs)
{
    const QStringList qualifiers {QStringLiteral("RGB.*.*"), QStringLiteral("*.*.*"), QStringLiteral("*")};
    QStringList paths {FirstPath(
        Ask(bus, device, DeviceInterface, QStringLiteral("GetProfileForQualifiers"), {qualifiers}, timeoutMs))};
    const QVariant profiles = Property(bus, device, DeviceInterface, QStringLiteral("Profiles"), timeoutMs);
    for (const QDBusObjectPath& path : qdbus_cast<QList<QDBusObjectPath>>(profiles))
        paths.append(path.path());
    paths.removeAll(QString());
    paths.removeDuplicates();
    return paths;
}

}  // namespace

QString ColordProfileOf(const QString& queue, int timeoutMs)
{
    if (queue.isEmpty())
        return {};
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return {};
    const QString device = FirstPath(Ask(bus, ManagerPath, ManagerInterface, QStringLiteral("FindDeviceById"),
                                         {QStringLiteral("cups-") + queue}, timeoutMs));
    if (device.isEmpty())
        return {};
    for (const QString& profile : DeviceProfilePaths(bus, device, timeoutMs)) {
        const QString file =
            Property(bus, profile, ProfileInterface, QStringLiteral("Filename"), timeoutMs).toString();
        // A grey profile is for printing in grey, which the driver does.
        if (!file.isEmpty() && IsRgbProfile(file))
            return file;
    }
    return {};
}

namespace {

struct ColordAnswers {
    std::mutex lock;
    QHash<QString, QString> profiles;
};

ColordAnswers& Answers()
{
    // Never destroyed: a job may still ask while the program ends.
    static ColordAnswers* answers = new ColordAnswers;
    return *answers;
}

}  // namespace

void AskColordAbout(const QStringList& queues, const std::function<bool()>& cancelled, int timeoutMs)
{
    for (const QString& queue : queues) {
        if (cancelled && cancelled())
            return;
        const QString profile = ColordProfileOf(queue, timeoutMs);
        const std::lock_guard hold(Answers().lock);
        Answers().profiles.insert(queue, profile);
    }
}

QString KnownColordProfileOf(const QString& queue)
{
    {
        const std::lock_guard hold(Answers().lock);
        const auto known = Answers().profiles.constFind(queue);
        if (known != Answers().profiles.cend())
            return *known;
    }
    AskColordAbout({queue});
    const std::lock_guard hold(Answers().lock);
    return Answers().profiles.value(queue);
}

bool IsRgbProfile(const QString& path)
{
    // The ICC header: the profile's class at byte 12, its data's colour
    // space at 16, and "acsp" at 36.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(40);
    if (header.size() < 40 || header.mid(36, 4) != "acsp" || header.mid(16, 4) != "RGB ")
        return false;
    const QByteArray kind = header.mid(12, 4);
    return kind == "scnr" || kind == "mntr" || kind == "prtr" || kind == "spac";
}

}  // namespace platform
