#include "platform/FilePaths.h"

#include "orvimg/file_path.h"

#include <QDir>
#include <QFile>

namespace {

QString Decoded(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

}  // namespace

FileNameParts SplitFileName(const QString& name)
{
    // The folder and the name are split as the graphics library splits
    // them, so that the program and the library agree on every path.
    const std::string encoded = QFile::encodeName(name).toStdString();
    const QString folder = Decoded(orvimg::folderOf(encoded));
    const QString filePart = Decoded(orvimg::nameOf(encoded));
    const qsizetype dot = filePart.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot < 0 ? QString() : filePart.mid(dot).toUpper();
    return {filePart.left(filePart.size() - ext.size()), folder, ext};
}

bool IsPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

QString UserBaseFolder(const char* variable, const QString& homeFallback)
{
    const QString named = qEnvironmentVariable(variable);
    if (!named.isEmpty() && !QDir::isRelativePath(named))
        return named;
    return QDir::homePath() + QLatin1Char('/') + homeFallback;
}
