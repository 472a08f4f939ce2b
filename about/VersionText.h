// How the about box writes versions and lines up its module list.
#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

// A file's product version as two 32-bit words, most significant first:
// a version a.b.c.d is (a << 16 | b, c << 16 | d).
struct ProductVersion {
    quint32 mostSignificant = 0;
    quint32 leastSignificant = 0;
};

// The version as the about box shows it: the major number (upper half of
// the first word), ".00.", then the whole second word as a signed number.
// The minor number is not shown, so 1.5.0.3 reads "1.00.3".
[[nodiscard]] QString VersionText(ProductVersion version);

// A product version from the numbers of a dotted version.
// Four numbers a.b.c.d, as this program and its graphics library carry, are
// a product version as they stand. A library's own major.minor.patch (one to
// three numbers) has no build number; since only the major and the build
// number are shown, the build number becomes minor × 1000 + patch (patch
// capped at 999), so libvips 8.14.1 reads "8.00.14001". Nothing for no
// numbers or more than four.
[[nodiscard]] std::optional<ProductVersion> ProductVersionFromNumbers(const QList<int>& numbers);

// What goes between a module's name and its version so that every hyphen
// of the fixed-pitch list stands in one column: blanks up to 12 characters,
// then " -   ".
[[nodiscard]] QString ModuleFiller(const QString& name);

// One line of the module list: name, filler, version text or "Not found".
[[nodiscard]] QString ModuleLine(const QString& name, const std::optional<ProductVersion>& version);
