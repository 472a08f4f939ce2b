/*
 * Runs the two scanning commands from dialog to result. Choosing lists the scanners of a fresh
 * SANE session and saves the name picked. Acquiring opens that scanner or a substitute, prepares
 * it, scans and writes the page. With a widget application the scan runs in a worker thread while
 * a local event loop serves the progress dialog; without one it runs in the calling thread and
 * errors are not shown. The two threads meet only in ScanProgress and, once the worker has
 * finished, in the result.
 */
#include "orvimg/scan/scan_dialogs.h"

#include "orvimg/replacing_file.h"
#include "orvimg/scan/device_chooser.h"
#include "orvimg/scan/page_scan.h"
#include "orvimg/scan/sane_session.h"
#include "orvimg/scan/scanner_choice.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <string>

namespace orvimg {

namespace {

const QString kCaption = QStringLiteral("Scanner");

// Dialogs need a widget application; the library stays silent without one.
bool canShowDialogs()
{
    // qobject_cast gives null both when there is no application object and when it is not a widget
    // one.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

QWidget* dialogParent()
{
    return QApplication::activeWindow();
}

void showError(const QString& text)
{
    if (canShowDialogs())
        QMessageBox::critical(dialogParent(), kCaption, text);
}

// Sets and restores the cursor as a pair, since Qt keeps override cursors on a stack; copying
// would restore twice.
class WaitCursor {
public:
    WaitCursor()
    {
        if (canShowDialogs())
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        if (canShowDialogs())
            QApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

std::vector<ScannerInfo> findScanners(const SaneSession& session)
{
    WaitCursor wait;
    return session.scanners();
}

// The chosen scanner, or the first one found when it cannot be opened (a
// USB scanner's name changes with the port it is plugged into).
SaneDevice openScannerForScan(const SaneSession& session)
{
    std::string error;
    const std::string chosen = loadChosenScanner().toStdString();
    // The saved scanner is tried directly, which spares a search for devices when it opens.
    if (!chosen.empty()) {
        if (SaneDevice device = openScanner(chosen, error))
            return device;
    }
    const std::vector<ScannerInfo> scanners = findScanners(session);
    for (const ScannerInfo& scanner : scanners) {
        // This one has just failed above, so it is not tried a second time.
        if (scanner.name == chosen)
            continue;
        if (SaneDevice device = openScanner(scanner.name, error))
            return device;
    }
    // The error keeps the reason of the last failed attempt. If the saved scanner failed and the
    // search finds nothing, that reason is shown rather than "No scanner was found."
    if (scanners.empty() && error.empty())
        showError(QStringLiteral("No scanner was found."));
    else
        showError(QStringLiteral("The scanner could not be opened: %1").arg(QString::fromStdString(error)));
    return {};
}

// Runs the scan in a worker thread while a progress dialog keeps the user
// interface alive and offers Cancel.
ScanResult scanWithProgress(SANE_Handle scanner)
{
    ScanProgress progress;
    ScanResult result;
    if (!canShowDialogs())
        return scanPage(scanner, progress);

    // The range 0 to 0 shows a busy bar; it stays so while the page's length is unknown.
    QProgressDialog dialog(QStringLiteral("Scanning..."), QStringLiteral("Cancel"), 0, 0, dialogParent());
    dialog.setWindowTitle(kCaption);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setMinimumDuration(0);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    auto cancelScan = [&progress, &dialog, scanner] {
        // Both the canceled signal and the ticker can arrive here; the exchange lets only the
        // first call through, so this function cancels the scan once.
        if (progress.cancelRequested.exchange(true))
            return;
        // SANE lets a scan be cancelled from outside the reading thread.
        sane_cancel(scanner);
        dialog.setLabelText(QStringLiteral("Cancelling..."));
    };
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, cancelScan);
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &dialog, [&progress, &dialog, cancelScan] {
        // Escape and closing the window cancel too.
        if (dialog.wasCanceled())
            cancelScan();
        if (progress.cancelRequested)
            return;
        const std::int64_t expected = progress.bytesExpected;
        if (expected > 0) {
            dialog.setMaximum(1000);
            // Progress is in thousandths: 12622500 of 25245000 bytes shows 500. The cap at 999
            // keeps the bar short of full while the scan is still being finished, or if more bytes
            // come than expected.
            dialog.setValue(static_cast<int>(std::min<std::int64_t>(999, progress.bytesRead * 1000 / expected)));
        }
    });
    ticker.start(100);
    dialog.show();

    // The dialog and the loop outlive the thread: the loop ends only when
    // the thread has finished.
    QEventLoop loop;
    QThread* worker = QThread::create([&result, &progress, scanner] { result = scanPage(scanner, progress); });
    // The signal comes from the worker thread while the loop belongs to this one, so the quit is
    // queued. A scan that ends before exec() is reached still ends the loop.
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    // The worker writes to result and progress on this stack, so the function must not return
    // before the thread has ended.
    worker->wait();
    delete worker;
    return result;
}

bool scanInto(const std::string& destination)
{
    // Declared before the scanner so that it is destroyed after it: the device is closed first,
    // then SANE is ended.
    SaneSession session;
    if (!session.started()) {
        showError(QStringLiteral("Scanning is not available: SANE could not be started."));
        return false;
    }
    SaneDevice scanner = openScannerForScan(session);
    if (!scanner)
        return false;
    prepareScanner(scanner.handle());
    const ScanResult result = scanWithProgress(scanner.handle());
    // The user asked for this, so no message is shown.
    if (result.outcome == ScanOutcome::Cancelled)
        return false;
    if (result.outcome == ScanOutcome::Failed) {
        showError(QStringLiteral("Scanning failed: %1").arg(QString::fromStdString(result.error)));
        return false;
    }
    if (!writeScannedPage(result.page, destination)) {
        showError(QStringLiteral("The scanned picture could not be saved."));
        return false;
    }
    return true;
}

} // namespace

bool chooseScanner()
{
    if (!canShowDialogs())
        return false;
    SaneSession session;
    if (!session.started()) {
        showError(QStringLiteral("Scanning is not available: SANE could not be started."));
        return false;
    }
    const std::vector<ScannerInfo> scanners = findScanners(session);
    if (scanners.empty()) {
        QMessageBox::information(dialogParent(), kCaption, QStringLiteral("No scanner was found."));
        return false;
    }
    const std::optional<QString> chosen = askForScanner(scanners, loadChosenScanner(), dialogParent());
    if (!chosen)
        return false;
    saveChosenScanner(*chosen);
    return true;
}

// A null or empty destination is refused before anything is touched. Any later failure, including
// one while writing the bitmap, removes the file at the path.
bool acquirePage(const char* destination)
{
    if (!destination || !*destination)
        return false;
    const std::string path = destination;
    const bool scanned = scanInto(path);
    if (!scanned)
        removeFile(path);
    return scanned;
}

} // namespace orvimg
