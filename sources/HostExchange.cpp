#include "sources/HostExchange.h"

#include "app/Unit1.h"
#include "host/ExchangeRequest.h"
#include "page/ImageSlots.h"
#include "page/PaperFrame.h"
#include "store/PictureStore.h"
#include "page/SlotWidgets.h"
#include "page/StatusNotice.h"
#include "platform/Launcher.h"
#include "platform/JobQueue.h"
#include "platform/MessageBox.h"
#include "platform/ReplacingDevice.h"
#include "platform/StayOnTop.h"

#include <cmath>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QImageWriter>
#include <QLabel>
#include <QTimer>
#include <memory>

#include <unistd.h>

QString ExchangeFolderFor(const QString& programFolder, const QString& privateFolder)
{
    if (privateFolder.isEmpty() || access(QFile::encodeName(programFolder).constData(), W_OK) == 0)
        return programFolder;
    return privateFolder;
}

QRect ReplacedFrame(const QRect& replaced, double newWidthToHeight)
{
    return BoundedPaperFrame(replaced.x(), replaced.y(), replaced.width(),
                             std::floor(replaced.width() / newWidthToHeight));
}

QString HostFailureNotice(const QString& reason)
{
    return QStringLiteral("No picture from Brushwick: %1").arg(reason);
}

namespace {

// The bridge runs beside the exchange file; nothing waits for it, and its
// answers are files there: the picture, or why there is none. Each start
// is a new request: a late answer to an earlier one is dropped, not put
// over a newer file. False when the bridge could not be started.
bool StartBridge(const TForm1::ProgramFiles& files, const char* bridge, const QStringList& request)
{
    return platform::StartProgram(files.ProgramFolder + QLatin1String(bridge), request, files.ExchangeFolder);
}

// How the status line names a picture that came from the host.
const QString HostPictureName = QStringLiteral("Brushwick's picture");

bool ExchangeFileDelivered(const QString& exchangeFile)
{
    QFile file(exchangeFile);
    return file.open(QIODevice::ReadOnly);
}

void ShowHostReason(TForm1& form, const QString& notice)
{
    const QString fitted = form.Label6->fontMetrics().elidedText(notice, Qt::ElideRight,
                                                                 form.Label6->contentsRect().width());
    ShowStatusNotice(form, fitted, notice);
}

// The box says what it always has; the bridge's reason, when it gave one,
// stands in the status line beside it, and for a notice's time after the
// box is answered, when the user can read the line.
void ShowHostSilent(TForm1& form, const QString& reason)
{
    const QString notice = reason.isEmpty() ? QString() : HostFailureNotice(reason);
    if (!notice.isEmpty())
        ShowHostReason(form, notice);
    platform::ShowMessage(QStringLiteral("Unable to load the current buffer"), QStringLiteral("OrvZolt"),
                          platform::MessageIcon::Error, platform::MessageButtons::Ok);
    if (!notice.isEmpty())
        ShowHostReason(form, notice);
}

// Written beside the exchange file and moved over it when complete, so that
// a poll never finds half a picture.
QString WriteExchangeBitmap(const QImage& picture, const QString& exchangeFile)
{
    platform::ReplacingDevice file(exchangeFile);
    if (!file.IsOpen())
        return file.ErrorString();
    QImageWriter writer(&file.Device(), "bmp");
    if (!writer.write(picture))
        return writer.errorString();
    // A picture on its way to the paint program, not a document to keep.
    if (!file.Commit(platform::ReplacingDevice::Sync::Skip))
        return file.ErrorString();
    return {};
}

}  // namespace

// Starts the host's answer and its poll. A timer that already polls keeps
// its rhythm; only the count of looks starts anew.
void TForm1::StartHostPoll(QTimer* timer)
{
    QFile::remove(Files.ExchangeFile);
    // A reason the previous request's bridge left after its poll had ended
    // is of no use once a new request starts.
    static_cast<void>(host::TakeBridgeFailure(Files.ExchangeFolder, HostPoll.RequestToken));
    const QStringList request = host::NewHostRequest(Files.ExchangeFolder);
    HostPoll.RequestToken = host::RequestTokenOf(request);
    HostPoll.PollCountdown = HostPollLooks;
    if (!StartBridge(Files, GetBufferBridge, request)) {
        // Without its bridge the host cannot answer: there is nothing to
        // wait for.
        const QString bridge = Files.ProgramFolder + QLatin1String(GetBufferBridge);
        EndHostPoll(timer, QStringLiteral("%1 could not be started").arg(bridge));
        return;
    }
    if (!timer->isActive())
        timer->start();
}

// One failed look: when it was the last, or the bridge has said why it
// cannot answer, the poll ends with the message.
void TForm1::CountFailedLook(QTimer* timer)
{
    --HostPoll.PollCountdown;
    if (const std::optional<QString> reason = host::TakeBridgeFailure(Files.ExchangeFolder, HostPoll.RequestToken))
        EndHostPoll(timer, *reason);
    else if (HostPoll.PollCountdown <= 0)
        EndHostPoll(timer, {});
}

void TForm1::EndHostPoll(QTimer* timer, const QString& reason)
{
    timer->stop();
    HostPoll.PollCountdown = 0;
    ShowHostSilent(*this, reason);
}

void TForm1::CreateHostExchangeTimers()
{
    HostPoll.Timer1 = new QTimer(this);
    HostPoll.Timer1->setInterval(HostPollIntervalMs);
    connect(HostPoll.Timer1, &QTimer::timeout, this, [this] { Timer1Timer(HostPoll.Timer1); });
    HostPoll.Timer2 = new QTimer(this);
    HostPoll.Timer2->setInterval(HostPollIntervalMs);
    connect(HostPoll.Timer2, &QTimer::timeout, this, [this] { Timer2Timer(HostPoll.Timer2); });
}

void TForm1::SpeedButton11Click(QObject*)
{
    StartHostPoll(HostPoll.Timer1);
}

void TForm1::Timer1Timer(QObject*)
{
    if (!ExchangeFileDelivered(Files.ExchangeFile)) {
        CountFailedLook(HostPoll.Timer1);
        return;
    }
    HostPoll.Timer1->stop();
    // The picture is taken into the store at once, under a name of its own,
    // so that the next request cannot remove or overwrite it before it is
    // read.
    const QString delivered = TakeIntoStore(Files.ExchangeFile, HostPictureName);
    if (delivered.isEmpty())
        return;
    ReadArrivedPicture(delivered, HostPictureName, [this](const StoredPictureRef& picture) {
        PlaceConvertedPicture(HostPictureName, {picture, std::nullopt});
    });
}

void TForm1::repClick(QObject*)
{
    if (Page.CurrentImage == -1)
        return;
    StartHostPoll(HostPoll.Timer2);
}

void TForm1::Timer2Timer(QObject*)
{
    if (Page.CurrentImage == -1) {
        HostPoll.Timer2->stop();
        return;
    }
    if (!ExchangeFileDelivered(Files.ExchangeFile)) {
        CountFailedLook(HostPoll.Timer2);
        return;
    }
    HostPoll.Timer2->stop();
    // The picture is taken into the store at once, under a name of its own,
    // so that the next request cannot remove or overwrite it before it is
    // read.
    const QString delivered = TakeIntoStore(Files.ExchangeFile, HostPictureName);
    if (delivered.isEmpty())
        return;
    // The current picture is replaced only once the new one has arrived
    // whole: a refusal or Cancel leaves it as it was.
    ReadArrivedPicture(delivered, HostPictureName,
                       [this](const StoredPictureRef& picture) { ReplaceCurrentPicture(picture); });
}

void TForm1::ReplaceCurrentPicture(const StoredPictureRef& picture)
{
    // The user may have made no picture current meanwhile: the host's
    // picture then joins the page as a new one.
    const PageChange change(*this);
    if (Page.CurrentImage == -1) {
        PlaceNewPicture(picture);
        return;
    }
    // The cut and the placing are one step.
    // The new picture takes the old one's place and width on paper exactly.
    const QRect replaced = Page.SlotTable[Page.CurrentImage].Paper;
    Cutimagetoclipboard1Click();
    if (!PlaceNewPicture(picture))
        return;
    ImageSlot& slot = Page.SlotTable[Page.CurrentImage];
    SetSlotPaper(slot, ReplacedFrame(replaced, slot.WidthToHeight), Geometry.PreviewScale);
    slot.Picture->FillFrame();
    UpdateStatus();
}

void TForm1::send1Click(QObject*)
{
    if (WaitForJobs(&TForm1::send1Click))
        return;
    if (Page.CurrentImage == -1)
        return;
    // A fetch still waiting on the host must not land over the picture.
    host::EndHostRequests(Files.ExchangeFolder);
    platform::Job job;
    job.verb = QStringLiteral("Writing");
    job.subject = QStringLiteral("picture %1 for Brushwick").arg(Page.CurrentImage + 1);
    job.cancellable = false;
    job.work = [this, picture = Page.SlotTable[Page.CurrentImage].Stored,
                file = Files.ExchangeFile](platform::JobControl&) {
        const QString error = WriteExchangeBitmap(picture->Load(), file);
        return platform::JobResult([this, error] {
            if (!error.isEmpty()) {
                // Sending whatever the file held before would hand the host
                // the wrong picture.
                platform::ShowMessage(
                    QStringLiteral("The picture could not be written to \"%1\".\n%2").arg(Files.ExchangeFile, error),
                    QStringLiteral("Zolleta"), platform::MessageIcon::Error, platform::MessageButtons::Ok);
                return;
            }
            platform::NormalStyleWhileBusy normalStyle(this);
            SendExchangeFileToHost();
        });
    };
    Jobs().Add(std::move(job));
}

void TForm1::SendExchangeFileToHost()
{
    if (platform::ShowMessage(
            QStringLiteral("Loading image into Brushwick.  Your current buffer will be overwritten."),
            QStringLiteral("Zolleta"), platform::MessageIcon::Warning,
            platform::MessageButtons::OkCancel) != platform::MessageAnswer::Ok)
        return;
    StartBridge(Files, SetBufferBridge, host::NewHostRequest(Files.ExchangeFolder));
}
