#include "app/DesktopSession.h"

#include <QGuiApplication>
#include <QMutex>
#include <QRegularExpression>
#include <QMutexLocker>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const QString NeedsDesktop = QStringLiteral("Zolleta needs a desktop session (X11 or Wayland).");

// True when one of the platforms QT_QPA_PLATFORM lists ("xcb",
// "wayland;xcb", "offscreen", "xcb:option") opens no display, so that Qt
// can start without one.
bool PlatformNeedsNoDisplay(const QString& platforms)
{
    for (const QString& entry : platforms.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = entry.section(QLatin1Char(':'), 0, 0);
        if (name != QLatin1String("xcb") && !name.startsWith(QLatin1String("wayland")))
            return true;
    }
    return false;
}

// A message Qt wrote while the display was being opened, kept whole.
struct HeldMessage {
    QtMsgType type;
    QByteArray file;
    QByteArray function;
    QByteArray category;
    int line;
    QString text;
};

QMutex heldLock;
QtMessageHandler passOn = nullptr;
std::vector<HeldMessage> held;
QString fatalLine;

// Whether the X11 or Wayland platform said it could not reach its display,
// as it does before Qt gives up; a platform plug-in that is missing or
// broken says nothing of the kind, and Qt's own advice then stands.
bool DisplayRefused(const std::vector<HeldMessage>& messages)
{
    for (const HeldMessage& message : messages)
        if (message.category.startsWith("qt.qpa.xcb") || message.category.startsWith("qt.qpa.wayland"))
            return true;
    return false;
}

void PassOn(const HeldMessage& message)
{
    const QMessageLogContext context(message.file.isNull() ? nullptr : message.file.constData(), message.line,
                                     message.function.isNull() ? nullptr : message.function.constData(),
                                     message.category.isNull() ? nullptr : message.category.constData());
    passOn(message.type, context, message.text);
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    const QMutexLocker lock(&heldLock);
    held.push_back({type, context.file, context.function, context.category, context.line, text});
    if (type != QtFatalMsg)
        return;
    if (DisplayRefused(held)) {
        std::fputs(fatalLine.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        std::_Exit(NoDesktopStatus);
    }
    // Said as Qt says it; Qt then ends the process.
    if (passOn)
        for (const HeldMessage& message : held)
            PassOn(message);
    held.clear();
}

}  // namespace

QString MissingDesktopSession(const platform::EnvironmentLookup& lookup)
{
    if (PlatformNeedsNoDisplay(lookup("QT_QPA_PLATFORM")))
        return {};
    if (!lookup("DISPLAY").isEmpty() || !lookup("WAYLAND_DISPLAY").isEmpty())
        return {};
    return QStringLiteral("zolleta: cannot open the display (DISPLAY and WAYLAND_DISPLAY are empty): %1\n")
        .arg(NeedsDesktop);
}

QString PlatformForSession(const platform::EnvironmentLookup& lookup)
{
    if (!lookup("QT_QPA_PLATFORM").isEmpty())
        return {};
    const bool wayland = !lookup("WAYLAND_DISPLAY").isEmpty() ||
                         lookup("XDG_SESSION_TYPE").compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0;
    if (!wayland)
        return {};
    return lookup("DISPLAY").isEmpty() ? QStringLiteral("wayland") : QStringLiteral("xcb;wayland");
}

bool IsActivationToken(const QString& token)
{
    static const QRegularExpression printable(
        QRegularExpression::anchoredPattern(QStringLiteral("[\\x21-\\x7e]{1,1024}")));
    return printable.match(token).hasMatch();
}

void UseActivationToken(const QString& token)
{
    // Anything else did not come from a compositor.
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")) || !IsActivationToken(token))
        return;
    // Qt's Wayland plug-in takes the token from here at the window's next
    // activation, and removes it once used.
    qputenv("XDG_ACTIVATION_TOKEN", token.toLatin1());
}

QString UnopenableDisplay(const platform::EnvironmentLookup& lookup)
{
    QStringList displays;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const QString value = lookup(name);
        if (!value.isEmpty())
            displays << QStringLiteral("'%1'").arg(value);
    }
    const QString named = displays.isEmpty() ? QString() : QLatin1Char(' ') + displays.join(QStringLiteral(" or "));
    return QStringLiteral("zolleta: cannot open the display%1: %2\n").arg(named, NeedsDesktop);
}

DisplayOpening::DisplayOpening()
{
    fatalLine = UnopenableDisplay(platform::SystemEnvironment);
    passOn = qInstallMessageHandler(HoldMessage);
}

DisplayOpening::~DisplayOpening()
{
    qInstallMessageHandler(passOn);
    std::vector<HeldMessage> messages;
    {
        const QMutexLocker lock(&heldLock);
        messages.swap(held);
    }
    if (!passOn)
        return;
    for (const HeldMessage& message : messages)
        PassOn(message);
}
