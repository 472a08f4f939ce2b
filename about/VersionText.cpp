/*
 * Packs dotted version numbers into two 32-bit words, turns such words into display text, and pads
 * module names so that ModuleLine gives one aligned row.
 */
#include "about/VersionText.h"

#include <algorithm>

QString VersionText(ProductVersion version)
{
    const quint32 major = version.mostSignificant >> 16;
    const auto build = static_cast<qint32>(version.leastSignificant);
    return QString::number(major) + QStringLiteral(".00.") + QString::number(build);
}

std::optional<ProductVersion> ProductVersionFromNumbers(const QList<int>& numbers)
{
    if (numbers.isEmpty() || numbers.size() > 4)
        return std::nullopt;
    // Each half keeps only its low 16 bits, so one number cannot spill into its neighbour.
    const auto word = [](int high, int low) {
        return static_cast<quint32>(high & 0xffff) << 16 | static_cast<quint32>(low & 0xffff);
    };
    if (numbers.size() == 4)
        return ProductVersion{word(numbers[0], numbers[1]), word(numbers[2], numbers[3])};
    const int major = numbers.value(0);
    const int minor = numbers.value(1);
    // value() gives 0 for an absent number, so 4.5 becomes 5000; the cap keeps 4.5.1200 at 5999,
    // below the 6000 of 4.6.
    const int patch = std::min(numbers.value(2), 999);
    return ProductVersion{word(major, minor), static_cast<quint32>(minor * 1000 + patch)};
}

QString ModuleFiller(const QString& name)
{
    const qsizetype blanks = std::max<qsizetype>(0, 12 - name.size());
    return QString(blanks, QLatin1Char(' ')) + QStringLiteral(" -   ");
}

QString ModuleLine(const QString& name, const std::optional<ProductVersion>& version)
{
    return name + ModuleFiller(name) + (version ? VersionText(*version) : QStringLiteral("Not found"));
}
