// Whether a start has a display to open its window on, read from the
// environment before Qt opens one.
#include "app/DesktopSession.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using Environment = std::map<std::string, QString>;

// Stands in for the process environment, so each case states all the variables it depends on and
// the machine running the tests has no influence.
platform::EnvironmentLookup LookupIn(const Environment& environment)
{
    // The map is captured by value, so the lookup stays valid even after the caller's map, often a
    // temporary, is gone.
    return [environment](const char* name) {
        const auto found = environment.find(name);
        // An unset name gives a null QString, which compares equal to a variable set to nothing.
        return found == environment.end() ? QString() : found->second;
    };
}

TEST(DesktopSession, ADisplayIsNeededOnlyByPlatformsThatOpenOne)
{
    const QString none = QStringLiteral(
        "zolleta: cannot open the display (DISPLAY and WAYLAND_DISPLAY are empty): Zolleta needs a desktop "
        "session (X11 or Wayland).\n");
    // QT_QPA_PLATFORM may list several platforms separated by semicolons, each with options after
    // a colon. One entry that needs no display is enough for an empty line: "wayland;offscreen"
    // passes, while "wayland;xcb:nomitshm" gets the message.
    const struct {
        Environment environment;
        QString line;
    } cases[] = {
        {{}, none},
        {{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, none},
        {{{"DISPLAY", ":0"}}, {}},
        {{{"WAYLAND_DISPLAY", "wayland-0"}}, {}},
        {{{"QT_QPA_PLATFORM", "xcb"}}, none},
        {{{"QT_QPA_PLATFORM", "wayland;xcb:nomitshm"}}, none},
        // The tests' platform, and others that draw into memory or a socket.
        {{{"QT_QPA_PLATFORM", "offscreen"}}, {}},
        {{{"QT_QPA_PLATFORM", "vnc:size=800x600"}}, {}},
        {{{"QT_QPA_PLATFORM", "wayland;offscreen"}}, {}},
    };
    for (const auto& row : cases) {
        const QString line = MissingDesktopSession(LookupIn(row.environment));
        // The label is the first variable name in the map's sorted order, without its value.
        EXPECT_EQ(line, row.line) << (row.environment.empty() ? std::string("(empty)")
                                                                : row.environment.begin()->first);
    }
}

TEST(DesktopSession, ADisplayThatCannotBeOpenedIsNamed)
{
    EXPECT_EQ(UnopenableDisplay(LookupIn({{"DISPLAY", ":42"}})),
              QStringLiteral("zolleta: cannot open the display ':42': Zolleta needs a desktop session "
                             "(X11 or Wayland).\n"));
    // With both variables set the message names both, DISPLAY first.
    EXPECT_EQ(UnopenableDisplay(LookupIn({{"DISPLAY", ":42"}, {"WAYLAND_DISPLAY", "wayland-1"}})),
              QStringLiteral("zolleta: cannot open the display ':42' or 'wayland-1': Zolleta needs a desktop "
                             "session (X11 or Wayland).\n"));
}

}  // namespace

namespace {

struct PlatformRow {
    const char* name;
    Environment environment;
    const char* platform;  // QT_QPA_PLATFORM to set; "" leaves Qt's choice
};

TEST(DesktopSession, AWaylandSessionRunsThroughXWaylandWhenItCan)
{
    // Qt tries the platforms of a list in order, so "xcb;wayland" falls back to Wayland if X11
    // fails. XDG_SESSION_TYPE alone marks a Wayland session, even without WAYLAND_DISPLAY.
    const PlatformRow rows[] = {
        {"X11 alone", {{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "x11"}}, ""},
        {"Wayland with XWayland", {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":1"}}, "xcb;wayland"},
        {"Wayland said by the session type", {{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":1"}}, "xcb;wayland"},
        {"Wayland without XWayland", {{"WAYLAND_DISPLAY", "wayland-0"}}, "wayland"},
        {"the user's own choice stands", {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":1"},
                                         {"QT_QPA_PLATFORM", "wayland"}}, ""},
        {"no session", {}, ""},
    };
    for (const PlatformRow& row : rows)
        EXPECT_EQ(PlatformForSession(LookupIn(row.environment)), QLatin1String(row.platform)) << row.name;
}

}  // namespace

namespace {

TEST(DesktopSession, OnlyAPrintableWordIsTakenForAnActivationToken)
{
    EXPECT_TRUE(IsActivationToken(QStringLiteral("kwin-42_ab.c")));
    // 1024 characters is the longest token accepted; the list below has 1025 refused.
    EXPECT_TRUE(IsActivationToken(QString(1024, QLatin1Char('x'))));
    // The explicit length 4 keeps the NUL in the last string; without it the text would end at
    // "nul", an acceptable word. The trailing newline is a case of its own because a pattern
    // ending in $ can match before it.
    for (const QString& hostile : {QString(), QStringLiteral("two words"), QStringLiteral("line\nbreak"),
                                   QStringLiteral("t\u00e9"), QString(1025, QLatin1Char('x')),
                                   QStringLiteral("trailing\n"), QString::fromLatin1("nul\0", 4)})
        EXPECT_FALSE(IsActivationToken(hostile)) << hostile.toStdString();
}

}  // namespace
