// Which shared libraries this process has really loaded, and their versions.
#pragma once

#include <QList>
#include <QString>

namespace platform {

// How a library tells its own version, if it can.
enum class VersionCall {
    None,           // only the version in its file name
    NumberPerPart,  // int f(int part): part 0, 1, 2 give major, minor, micro
    Text,           // const char* f(void): a text holding "major.minor.patch"
    DecimalPacked,  // unsigned f(void): major × 10000 + minor × 100 + patch
    BytePacked,     // int f(void): major << 16 | minor << 8 | patch
};

// A library to look for among those loaded, by the start of its file name
// (for example "libvips.so"), and its version call.
struct LibraryProbe {
    const char* fileStem;
    VersionCall call = VersionCall::None;
    const char* versionSymbol = nullptr;
};

// The file of the first loaded library whose file name starts with
// fileStem, as the dynamic loader opened it; empty when none is loaded.
[[nodiscard]] QString LoadedLibraryPath(const QString& fileStem);

// The version numbers of the loaded library: from its own version call when
// it has one, else from the file name the loader resolved (the numbers
// after ".so."). Empty when the library is not loaded or tells no version.
[[nodiscard]] QList<int> LoadedLibraryVersion(const LibraryProbe& probe);

// The numbers of the first dotted version in a text such as "6.4.2",
// "LIBTIFF, Version 4.5.0" or a file name's tail "62.3.0"; empty when
// there is none.
[[nodiscard]] QList<int> DottedNumbersIn(const QString& text);

}  // namespace platform
