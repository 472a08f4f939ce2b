// The nine libraries whose versions the about box lists: the program's own
// graphics library and the libraries it really loads to read, scan and print.
#pragma once

#include "about/VersionText.h"
#include "platform/LoadedLibraries.h"

#include <QString>
#include <array>
#include <optional>

struct CompanionModule {
    QString name;  // as listed, at most 12 characters
    platform::LibraryProbe probe;
    // The name, two line breaks, and a line or two about the library.
    QString description;
};

[[nodiscard]] const std::array<CompanionModule, 9>& CompanionModules();

// The version of the listed module of that name as this process loaded it;
// nothing when it is not loaded, tells no version, or is not in the table.
[[nodiscard]] std::optional<ProductVersion> CompanionModuleVersion(const QString& name);

// The version this build of the program and its graphics library carry.
[[nodiscard]] std::optional<ProductVersion> ProgramVersion();
