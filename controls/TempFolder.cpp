#include "controls/TempFolder.h"

#include <QByteArray>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// What one expansion of a variable may hold, as the folder path is kept in a
// buffer of 256 characters with its terminator.
constexpr int ExpansionLimit = 255;

QString UsableValue(const EnvironmentLookup& lookup, const char* name)
{
    const QString value = lookup(name);
    if (value.isEmpty() || value.toUtf8().size() > ExpansionLimit)
        return {};
    return value;
}

QString WithTrailingSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString EnvironmentValue(const char* name)
{
    if (!qEnvironmentVariableIsSet(name))
        return {};
    return qEnvironmentVariable(name);
}

}  // namespace

TempFolderChoice ResolveTempFolder(const EnvironmentLookup& lookup)
{
    for (const char* name : {"TEMP", "TMP"}) {
        const QString value = UsableValue(lookup, name);
        if (!value.isEmpty())
            return {WithTrailingSlash(value), true};
    }
    // Neither is defined: a literal "%tmp%" folder below the current folder
    // would be useless, so take the system's temporary folder.
    const QString system = UsableValue(lookup, "TMPDIR");
    return {WithTrailingSlash(system.isEmpty() ? QStringLiteral("/tmp") : system), false};
}

int TempNameNumber(long long secondsSinceEpoch)
{
    // The classic C runtime's generator: the same second gives the same name.
    const unsigned int seed = static_cast<unsigned int>(secondsSinceEpoch);
    const unsigned int next = seed * 214013u + 2531011u;
    return static_cast<int>((next >> 16) & 0x7fff) % 99999;
}

TTempFolder::TTempFolder(QObject* owner) : QObject(owner)
{
    const TempFolderChoice choice = ResolveTempFolder(EnvironmentValue);
    Folder = choice.Folder;
    Found = choice.Found;
}

int TTempFolder::MakeTempName(char* buffer, const char* prefix, int size) const
{
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = '\0';
    const int number = TempNameNumber(static_cast<long long>(std::time(nullptr)));
    const QByteArray folder = Folder.toUtf8();
    const int prefixLength = prefix ? static_cast<int>(std::strlen(prefix)) : 0;
    if (folder.size() + prefixLength + 8 < size)
        std::snprintf(buffer, static_cast<size_t>(size), "%s%s%X", folder.constData(),
                      prefix ? prefix : "", number);
    return static_cast<int>(std::strlen(buffer));
}
