/*
 * Streams the source through a buffer of at most 1 MiB, so memory use does not grow with the file.
 * Commit comes last, and a failure before it returns the text of the device that failed.
 */
#include "output/WholeFileCopy.h"

#include "platform/ReplacingDevice.h"

#include <QFile>

QString CopyWholeFile(const QString& source, const QString& destination)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return in.errorString();
    // A copy that fails on the way leaves the destination as it was.
    platform::ReplacingDevice out(destination);
    if (!out.IsOpen())
        return out.ErrorString();
    constexpr qint64 ChunkBytes = 1024 * 1024;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(ChunkBytes);
        // An empty chunk alone is no failure; the device's error state decides.
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return in.errorString();
        if (out.Device().write(chunk) != chunk.size())
            return out.ErrorString();
    }
    if (!out.Commit())
        return out.ErrorString();
    return QString();
}
