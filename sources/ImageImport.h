// Rules of bringing pictures in from files, as plain functions.
#pragma once

#include "sources/GraphicsLibrary.h"

#include <QString>
#include <vector>

// The open dialog's file types in the pair form "description|pattern|...":
// entry 0 first, each further entry with its extension in brackets, and
// "All Files|*.*" last.
[[nodiscard]] QString OpenDialogFilterText(const std::vector<PictureFormat>& formats);

