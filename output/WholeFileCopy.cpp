#include "output/WholeFileCopy.h"

#include <QFile>
#include <QSaveFile>

QString CopyWholeFile(const QString& source, const QString& destination)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return in.errorString();
    QSaveFile out(destination);
    if (!out.open(QIODevice::WriteOnly))
        return out.errorString();
    constexpr qint64 ChunkBytes = 1024 * 1024;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(ChunkBytes);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            out.cancelWriting();
            out.commit();
            return in.errorString();
        }
        if (out.write(chunk) != chunk.size()) {
            const QString error = out.errorString();
            out.cancelWriting();
            out.commit();
            return error;
        }
    }
    if (!out.commit())
        return out.errorString();
    return QString();
}
