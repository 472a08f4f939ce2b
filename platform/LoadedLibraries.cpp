/*
 * Finds a library among those already loaded in this process and works out its version as a list
 * of numbers. LoadedLibraryVersion first gets the path by walking the loader's list, then asks the
 * library's own function if the probe names one, and falls back on the file name when that gives
 * nothing.
 */
#include "platform/LoadedLibraries.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <dlfcn.h>
#include <link.h>

namespace platform {

namespace {

struct StemSearch {
    QString fileStem;
    QString found;
};

// Returning 0 goes on to the next library, 1 ends the walk, so the first match wins. Entries
// without a name, such as the main program, are passed over.
int FindByStem(dl_phdr_info* info, size_t, void* data)
{
    auto* search = static_cast<StemSearch*>(data);
    if (!info->dlpi_name || !*info->dlpi_name)
        return 0;
    const QString path = QString::fromLocal8Bit(info->dlpi_name);
    if (!QFileInfo(path).fileName().startsWith(search->fileStem))
        return 0;
    search->found = path;
    return 1;
}

// The numbers after ".so." in the name of the file the loader really
// opened, following the links from the name it was asked for.
QList<int> FileNameVersion(const QString& path)
{
    const QString resolved = QFileInfo(QFileInfo(path).canonicalFilePath()).fileName();
    const qsizetype tail = resolved.indexOf(QStringLiteral(".so."));
    // "libvips.so.42.17.1" gives 42, 17, 1; a name ending in plain ".so" gives an empty list.
    return tail < 0 ? QList<int>() : DottedNumbersIn(resolved.mid(tail + 4));
}

// The symbol is called through the signature that call stands for, so the two must match in the
// probe; nothing can check it here.
QList<int> CallVersion(void* symbol, VersionCall call)
{
    switch (call) {
    case VersionCall::None:
        return {};
    case VersionCall::NumberPerPart: {
        const auto part = reinterpret_cast<int (*)(int)>(symbol);
        return {part(0), part(1), part(2)};
    }
    case VersionCall::Text: {
        const char* text = reinterpret_cast<const char* (*)()>(symbol)();
        return text ? DottedNumbersIn(QString::fromLatin1(text)) : QList<int>();
    }
    case VersionCall::DecimalPacked: {
        const auto packed = static_cast<int>(reinterpret_cast<unsigned (*)()>(symbol)());
        // 10403 gives 1, 4, 3.
        return {packed / 10000, packed / 100 % 100, packed % 100};
    }
    case VersionCall::BytePacked: {
        const int packed = reinterpret_cast<int (*)()>(symbol)();
        // 0x020602 gives 2, 6, 2; the shifts bind tighter than the masks.
        return {packed >> 16 & 0xff, packed >> 8 & 0xff, packed & 0xff};
    }
    }
    return {};
}

// Asks the library that is already loaded for its version; RTLD_NOLOAD
// makes sure nothing new is loaded just to be asked.
QList<int> VersionFromCall(const QString& path, const LibraryProbe& probe)
{
    if (probe.call == VersionCall::None || !probe.versionSymbol)
        return {};
    void* library = dlopen(path.toLocal8Bit().constData(), RTLD_LAZY | RTLD_NOLOAD);
    if (!library)
        return {};
    QList<int> numbers;
    if (void* symbol = dlsym(library, probe.versionSymbol))
        numbers = CallVersion(symbol, probe.call);
    // Gives back the reference that the successful dlopen added; the library stays loaded for its
    // other users.
    dlclose(library);
    return numbers;
}

}  // namespace

QList<int> DottedNumbersIn(const QString& text)
{
    static const QRegularExpression dotted(QStringLiteral("\\d+(?:\\.\\d+)*"));
    const QRegularExpressionMatch match = dotted.match(text);
    QList<int> numbers;
    if (!match.hasMatch())
        return numbers;
    // A part too large for an int becomes 0.
    for (const QString& part : match.captured().split(QLatin1Char('.')))
        numbers.append(part.toInt());
    return numbers;
}

QString LoadedLibraryPath(const QString& fileStem)
{
    StemSearch search{fileStem, {}};
    dl_iterate_phdr(FindByStem, &search);
    return search.found;
}

QList<int> LoadedLibraryVersion(const LibraryProbe& probe)
{
    const QString path = LoadedLibraryPath(QString::fromLatin1(probe.fileStem));
    if (path.isEmpty())
        return {};
    const QList<int> fromCall = VersionFromCall(path, probe);
    return fromCall.isEmpty() ? FileNameVersion(path) : fromCall;
}

}  // namespace platform
