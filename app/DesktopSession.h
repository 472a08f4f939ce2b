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
