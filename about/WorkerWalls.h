// The line of the about box that says which walls the picture worker
// reads pictures behind on this system.
#pragma once

#include <QString>

// The line for what the graphics library tells (_WorkerWalls): each wall
// that holds, and the namespaces' absence where the system allows none.
[[nodiscard]] QString WorkerWallsText(const QString& told);
