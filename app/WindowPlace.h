// Where the main window stands between runs. A Wayland session never tells
// a program where its window is (Qt then reports a made-up place such as
// -3, -30) and never lets it choose one: such a place is neither saved nor
// restored, so that a later run on X11 does not put the title bar off the
// screen.
#pragma once

#include <QPoint>
#include <QString>
#include <optional>

// Whether the platform Qt runs on ("xcb", "wayland", "offscreen") reports
// and takes a window's place on the screen truly.
[[nodiscard]] bool PlatformKnowsWindowPlace(const QString& platformName);

// The place to save for a window at place on that platform: nothing where
// the platform does not know it.
[[nodiscard]] std::optional<QPoint> WindowPlaceToSave(const QString& platformName, QPoint place);

// The stored place to move the window to at start: nothing where the
// platform does not take it (the compositor places the window there).
[[nodiscard]] std::optional<QPoint> WindowPlaceToRestore(const QString& platformName, QPoint stored);
