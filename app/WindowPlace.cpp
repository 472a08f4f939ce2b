/*
 * Passes a window's place through unchanged or withholds it, by one shared test of the platform
 * name; the coordinates themselves are never checked.
 */
#include "app/WindowPlace.h"

// The prefix match is case-sensitive, and an empty or unfamiliar name yields true.
bool PlatformKnowsWindowPlace(const QString& platformName)
{
    // Every Wayland plug-in of Qt ("wayland", "wayland-egl" ...) is named so.
    return !platformName.startsWith(QLatin1String("wayland"));
}

std::optional<QPoint> WindowPlaceToSave(const QString& platformName, QPoint place)
{
    if (!PlatformKnowsWindowPlace(platformName))
        return std::nullopt;
    return place;
}

std::optional<QPoint> WindowPlaceToRestore(const QString& platformName, QPoint stored)
{
    if (!PlatformKnowsWindowPlace(platformName))
        return std::nullopt;
    return stored;
}
