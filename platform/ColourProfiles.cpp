#include "platform/ColourProfiles.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <lcms2.h>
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

namespace {

// ICC profiles of printers run to a few megabytes; one larger is something
// else, and is not read whole into memory.
constexpr qint64 LargestProfile = 64 * 1024 * 1024;

// lcms2 tells its errors to a handler of its own, by default to nobody; a
// context of the check's own keeps this thread-safe.
struct ColourContext {
    cmsContext context = cmsCreateContext(nullptr, nullptr);
    ~ColourContext()
    {
        if (context)
            cmsDeleteContext(context);
    }
};

struct OpenProfile {
    cmsHPROFILE profile = nullptr;
    ~OpenProfile()
    {
        if (profile)
            cmsCloseProfile(profile);
    }
};

bool ConvertsFromSrgb(cmsContext context, cmsHPROFILE profile)
{
    const OpenProfile srgb {cmsCreate_sRGBProfileTHR(context)};
    if (!srgb.profile)
        return false;
    for (const cmsUInt32Number intent : {INTENT_PERCEPTUAL, INTENT_RELATIVE_COLORIMETRIC}) {
        const cmsHTRANSFORM transform = cmsCreateTransformTHR(context, srgb.profile, TYPE_RGB_8, profile, TYPE_RGB_8,
                                                              intent, cmsFLAGS_BLACKPOINTCOMPENSATION);
        if (!transform)
            return false;
        cmsDeleteTransform(transform);
    }
    return true;
}

}  // namespace

ProfileFault PrinterProfileFault(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return ProfileFault::Missing;
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return ProfileFault::CannotOpen;
    if (file.size() > LargestProfile)
        return ProfileFault::NotAProfile;
    const QByteArray content = file.readAll();
    const ColourContext colour;
    if (!colour.context)
        return ProfileFault::CannotOpen;
    const OpenProfile opened {
        cmsOpenProfileFromMemTHR(colour.context, content.constData(), cmsUInt32Number(content.size()))};
    // A profile's header carries "acsp" at byte 36: with it, what lcms2
    // cannot open is a profile cut short or damaged.
    if (!opened.profile)
        return content.mid(36, 4) == "acsp" ? ProfileFault::Damaged : ProfileFault::NotAProfile;
    if (cmsGetColorSpace(opened.profile) != cmsSigRgbData)
        return ProfileFault::NotRgb;
    switch (cmsGetDeviceClass(opened.profile)) {
    case cmsSigInputClass:
    case cmsSigDisplayClass:
    case cmsSigOutputClass:
    case cmsSigColorSpaceClass:
        break;
    default:
        return ProfileFault::NotADevice;
    }
    return ConvertsFromSrgb(colour.context, opened.profile) ? ProfileFault::None : ProfileFault::Damaged;
}

QString ProfileFaultText(ProfileFault fault)
{
    switch (fault) {
    case ProfileFault::None:
        break;
    case ProfileFault::Missing:
        return QStringLiteral("the file is not there (moved or deleted?)");
    case ProfileFault::CannotOpen:
        return QStringLiteral("the file cannot be read");
    case ProfileFault::NotAProfile:
        return QStringLiteral("it is not a colour profile");
    case ProfileFault::NotRgb:
        return QStringLiteral("it is not an RGB profile (CMYK or grey, say); a print needs an RGB one");
    case ProfileFault::NotADevice:
        return QStringLiteral("it is not the profile of a device (a link or abstract profile)");
    case ProfileFault::Damaged:
        return QStringLiteral("the profile is damaged: its header reads, but colours cannot be converted with it");
    }
    return {};
}

bool IsRgbProfile(const QString& path) { return PrinterProfileFault(path) == ProfileFault::None; }

}  // namespace platform
