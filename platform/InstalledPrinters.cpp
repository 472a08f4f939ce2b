#include "platform/InstalledPrinters.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QPrinterInfo>

#include <atomic>
#include <mutex>
#include <thread>

namespace platform {
namespace {

struct Known {
    std::mutex lock;
    bool asked = false;
    QStringList names;
};

Known& KnownPrinters()
{
    // Never destroyed: a question still open when the program ends must
    // not find it gone.
    static Known* known = new Known;
    return *known;
}

// One question at a time; a refresh asked for meanwhile is covered by it.
std::atomic<bool> asking {false};

}  // namespace

QStringList InstalledPrinterNames()
{
    Known& known = KnownPrinters();
    {
        const std::lock_guard hold(known.lock);
        if (known.asked)
            return known.names;
    }
    const QStringList names = QPrinterInfo::availablePrinterNames();
    const std::lock_guard hold(known.lock);
    if (!known.asked) {
        known.asked = true;
        known.names = names;
    }
    return known.names;
}

void RefreshInstalledPrinters(QObject* owner, std::function<void()> changed)
{
    (void)InstalledPrinterNames();
    if (asking.exchange(true))
        return;
    std::thread([receiver = QPointer<QObject>(owner), changed = std::move(changed)] {
        const QStringList names = QPrinterInfo::availablePrinterNames();
        Known& known = KnownPrinters();
        bool differs = false;
        {
            const std::lock_guard hold(known.lock);
            differs = names != known.names;
            known.names = names;
        }
        asking.store(false);
        if (!differs || !changed)
            return;
        // The answer is applied on the window's thread, where the owner
        // lives and is looked at.
        if (QCoreApplication* application = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                application, [receiver, changed] {
                    if (receiver)
                        changed();
                },
                Qt::QueuedConnection);
    }).detach();
}

}  // namespace platform
