/*
 * Looks up the temporary folder once, at construction, and builds file names in it from the
 * current second.
 */
#include "controls/TempFolder.h"

#include <QByteArray>
#include <cstdio>
#include <cstring>
#include <ctime>

int TempNameNumber(long long secondsSinceEpoch)
{
    // The classic C runtime's generator: the same second gives the same name.
    const unsigned int seed = static_cast<unsigned int>(secondsSinceEpoch);
    const unsigned int next = seed * 214013u + 2531011u;
    // Seed 1 gives 2745024, which shifted by 16 bits is 41; the mask keeps the result to four
    // hexadecimal digits at most.
    return static_cast<int>((next >> 16) & 0x7fff) % 99999;
}

TTempFolder::TTempFolder(QObject* owner) : QObject(owner)
{
    const TempFolderChoice choice = ResolveTempFolder(platform::SystemEnvironment);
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
    // Lengths are UTF-8 bytes; the strict comparison leaves one for the terminator, so 5 + 2 + 8
    // needs a size of 16.
    if (folder.size() + prefixLength + 8 < size)
        std::snprintf(buffer, static_cast<size_t>(size), "%s%s%X", folder.constData(),
                      prefix ? prefix : "", number);
    return static_cast<int>(std::strlen(buffer));
}
