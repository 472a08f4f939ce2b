#include "platform/PrinterChanges.h"

#include <QFileSystemWatcher>
#include <QTimer>

namespace platform {

QString PrintServerConfigFolder() { return QStringLiteral("/etc/cups"); }

void WatchPrinterSetup(QObject* owner, const QString& folder, std::function<void()> changed)
{
    auto* watcher = new QFileSystemWatcher(owner);
    if (!watcher->addPath(folder)) {
        delete watcher;
        return;
    }
    // The server writes a new file and renames it over the old one, and may
    // do so several times in a row: one refresh for the whole burst.
    auto* settle = new QTimer(watcher);
    settle->setSingleShot(true);
    settle->setInterval(500);
    QObject::connect(settle, &QTimer::timeout, owner, std::move(changed));
    QObject::connect(watcher, &QFileSystemWatcher::directoryChanged, settle,
                     [settle] { settle->start(); });
}

}  // namespace platform
