/*
 * Hands programs and documents to the desktop and returns without waiting for them to end.
 */
#include "platform/Launcher.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace platform {

bool StartProgram(const QString& program, const QStringList& arguments,
                  const QString& workingFolder)
{
    return QProcess::startDetached(program, arguments, workingFolder);
}

bool OpenDocument(const QString& pathOrAddress)
{
    const QUrl address(pathOrAddress, QUrl::StrictMode);
    const bool isAddress = address.isValid() && address.scheme().size() > 1;
    const QUrl url = isAddress ? address
                               : QUrl::fromLocalFile(QFileInfo(pathOrAddress).absoluteFilePath());
    return QDesktopServices::openUrl(url);
}

}  // namespace platform
