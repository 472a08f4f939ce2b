#include "platform/FilePaths.h"

FileNameParts SplitFileName(const QString& name)
{
    const qsizetype separator = name.lastIndexOf(QLatin1Char('/'));
    const QString filePart = name.mid(separator + 1);
    const qsizetype dot = filePart.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot < 0 ? QString() : filePart.mid(dot).toUpper();
    return {filePart.left(filePart.size() - ext.size()), name.left(separator + 1), ext};
}
