// The program's window needs a desktop session. Without one Qt's platform
// plug-in ends the process with an abort and a page of advice; the program
// says in one line what it needs and ends instead.
#pragma once

#include "platform/ScratchFolder.h"

#include <QString>

// The exit status of a start that has no display to open its window on.
inline constexpr int NoDesktopStatus = 1;

// The line a start writes when the environment names no display for the
// platform Qt will open (ending in "\n"); empty when there is one to try, or
// when QT_QPA_PLATFORM names a platform that needs none (offscreen, vnc).
[[nodiscard]] QString MissingDesktopSession(const platform::EnvironmentLookup& lookup);

// The platform plug-in to ask Qt for (QT_QPA_PLATFORM's value), or empty to
// leave Qt's own choice. A user's QT_QPA_PLATFORM stands. On a Wayland
// session with XWayland beside it, X11 through XWayland comes first: there
// the window stays on top and keeps its place between runs, as it does on
// X11, and the clipboard and dropped files pass through XWayland; native
// Wayland comes second, for a session without XWayland. Without XWayland,
// native Wayland alone.
[[nodiscard]] QString PlatformForSession(const platform::EnvironmentLookup& lookup);

// Whether token can be an activation token a compositor handed out: a
// short word of printable ASCII, without blanks.
[[nodiscard]] bool IsActivationToken(const QString& token);

// Hands the activation token a second start brought (the desktop's
// XDG_ACTIVATION_TOKEN) to the window's next activation, which a Wayland
// compositor grants only with one; nothing on X11, where bringing a window
// forward needs none, or for an empty or malformed token.
void UseActivationToken(const QString& token);

// The line a start writes when the display its environment names cannot be
// opened (ending in "\n").
[[nodiscard]] QString UnopenableDisplay(const platform::EnvironmentLookup& lookup);

// While it lives, Qt's messages are held back. When Qt gives up because the
// X11 or Wayland platform could not reach its display, UnopenableDisplay's
// line alone is written and the process ends with NoDesktopStatus; any other
// fatal message (a missing platform plug-in) is passed on with those held,
// and Qt ends the process as it does. Once it goes, the messages it held are
// passed on as they came. Made around the application object's
// construction, where Qt opens the display.
class DisplayOpening {
public:
    DisplayOpening();
    ~DisplayOpening();
    DisplayOpening(const DisplayOpening&) = delete;
    DisplayOpening& operator=(const DisplayOpening&) = delete;
};
