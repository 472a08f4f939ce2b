// The user's own picture package templates, one "*.zpt" file each.
#include "packages/PictureTemplate.h"

#include "platform/FilePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A template is a few dozen lines; a file much larger is something else.
constexpr qint64 LargestTemplateFile = 64 * 1024;

}  // namespace

QString UserTemplateFolder()
{
    return UserBaseFolder("XDG_DATA_HOME", QStringLiteral(".local/share")) + QStringLiteral("/zolleta/templates");
}

UserTemplates ReadUserTemplates(const QString& folder)
{
    UserTemplates found;
    const QDir directory(folder);
    if (folder.isEmpty() || !directory.exists())
        return found;
    // Unreadable files too, so that the user hears why they are missing.
    const QFileInfoList files = directory.entryInfoList({QStringLiteral("*.zpt")}, QDir::Files, QDir::Name);
    for (const QFileInfo& info : files) {
        QFile file(info.absoluteFilePath());
        const auto fault = [&](const QString& why) { found.faults << QStringLiteral("%1: %2").arg(info.fileName(), why); };
        if (info.size() > LargestTemplateFile) {
            fault(QStringLiteral("it is too large to be a template."));
            continue;
        }
        if (!file.open(QIODevice::ReadOnly)) {
            fault(QStringLiteral("it could not be read (%1).").arg(file.errorString()));
            continue;
        }
        ParsedTemplate parsed = ParseTemplate(QString::fromUtf8(file.readAll()));
        if (!parsed.layout) {
            fault(parsed.error);
            continue;
        }
        parsed.layout->file = info.absoluteFilePath();
        found.templates.push_back(*parsed.layout);
    }
    return found;
}
