#include "page/Clipboard.h"

#include "page/FrameSize.h"

#include "app/Unit1.h"
#include "page/ImageSlots.h"
#include "page/PictureMimeData.h"
#include "store/PictureStore.h"
#include "page/SlotWidgets.h"
#include "platform/JobQueue.h"
#include "platform/MessageBox.h"

#include <QClipboard>
#include <QFile>
#include <QRegularExpression>
#include <QFrame>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <cmath>

namespace {

bool WriteWholeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// Takes a picture that another program handed over already decoded. It
// needs no worker: it is written into the store as a PNG off the window's
// thread, in turn behind whatever is still being read.
void KeepDecodedPicture(TForm1& form, const QImage& picture, const QString& shownName,
                        const std::function<void(const StoredPictureRef&)>& use)
{
    const std::shared_ptr<PictureStore> store = form.PageState().Pictures;
    if (!store || !store->IsReady())
        return;
    platform::Job job;
    job.verb = QStringLiteral("Keeping");
    job.subject = shownName.toLower();
    job.cancellable = false;
    // It cannot be cancelled and so may outlive the window: it holds the
    // store itself.
    job.work = [&form, store, picture, shownName, use](platform::JobControl&) {
        StoredPictureRef kept = store->Keep(picture);
        return platform::JobResult([&form, kept, shownName, use] {
            if (kept)
                use(kept);
            else
                ShowPictureRefusal(form, shownName, PictureRefusal::NotStored);
        });
    };
    form.Jobs().Add(std::move(job));
}

}  // namespace

bool ReadForeignPicture(TForm1& form, const QMimeData* data, const QString& shownName,
                        std::function<void(const StoredPictureRef&)> use)
{
    // Another program's picture is decoded by the picture worker, like a
    // file: its bytes go into a file of the picture store as they came.
    const EncodedPicture encoded = EncodedPictureOf(data);
    if (encoded.bytes.isEmpty()) {
        const QImage picture = PictureFromMimeData(data);
        if (picture.isNull())
            return false;
        KeepDecodedPicture(form, OpaqueOnWhite(picture), shownName, use);
        return true;
    }
    PictureStore* store = form.PageState().Pictures.get();
    if (!store || !store->IsReady())
        return true;
    const QString arrived = store->NewFileName(QStringLiteral(".pasted") + encoded.suffix);
    if (!WriteWholeFile(arrived, encoded.bytes)) {
        ShowPictureRefusal(form, shownName, PictureRefusal::NotStored);
        QFile::remove(arrived);
        return true;
    }
    form.ReadArrivedPicture(arrived, shownName, std::move(use));
    return true;
}

QRect NextPasteFrame(QRect pasteFrame)
{
    return pasteFrame.translated(PasteOffset, PasteOffset);
}

QRect PastedFrame(QRect pasteFrame, QSize placedSize, double widthToHeight)
{
    if (pasteFrame.size() == PlacedFrameSize)
        return QRect(pasteFrame.topLeft(), placedSize);
    // Frames are whole pixels and their heights are truncated from the
    // width, so a frame that holds this very picture is at most a pixel off.
    const double ownHeight = pasteFrame.width() / widthToHeight;
    if (!(widthToHeight > 0.0) || std::abs(pasteFrame.height() - ownHeight) <= 1.0)
        return pasteFrame;
    return QRect(pasteFrame.topLeft(), QSize(pasteFrame.width(), BoundedFrameSide(ownHeight)));
}

QImage PictureFromMimeData(const QMimeData* data)
{
    if (!data)
        return {};
    if (data->hasImage()) {
        const QImage picture = qvariant_cast<QImage>(data->imageData());
        if (!picture.isNull())
            return picture;
    }
    for (const QString& format : data->formats()) {
        if (!format.startsWith(QLatin1String("image/")))
            continue;
        const QImage picture = QImage::fromData(data->data(format));
        if (!picture.isNull())
            return picture;
    }
    return {};
}

EncodedPicture EncodedPictureOf(const QMimeData* data)
{
    if (!data)
        return {};
    for (const QString& format : data->formats()) {
        if (!format.startsWith(QLatin1String("image/")))
            continue;
        QByteArray bytes = data->data(format);
        if (bytes.isEmpty())
            continue;
        // The worker tells formats by their content; the ending only helps
        // a person who finds the file.
        QString suffix = format.mid(6).section(QLatin1Char('+'), 0, 0).section(QLatin1Char(';'), 0, 0);
        suffix.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9.-]")));
        return {std::move(bytes), QLatin1Char('.') + suffix.left(16)};
    }
    return {};
}

QImage OpaqueOnWhite(const QImage& picture)
{
    if (!picture.hasAlphaChannel())
        return picture;
    QImage opaque(picture.size(), QImage::Format_RGB32);
    opaque.setDevicePixelRatio(picture.devicePixelRatio());
    opaque.fill(Qt::white);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, picture);
    return opaque;
}

void TForm1::Copyimagetoclipboard1Click(QObject*)
{
    if (Page.ImageCount == 0)
        return;
    if (Page.CurrentImage == -1) {
        platform::ShowMessage(QStringLiteral("No Image currently selected!"), QStringLiteral("Zolleta"),
                              platform::MessageIcon::Error, platform::MessageButtons::Ok);
        return;
    }
    const ImageSlot& slot = Page.SlotTable[Page.CurrentImage];
    Page.PasteFrame = slot.Frame->geometry();
    QGuiApplication::clipboard()->setMimeData(new PictureMimeData(slot.Stored));
}

void TForm1::Cutimagetoclipboard1Click(QObject*)
{
    if (Page.CurrentImage == -1)
        return;
    const PageChange change(*this);
    Copyimagetoclipboard1Click();
    FreeSlot(Page.CurrentImage);
    UpdateStatus();
}

bool TForm1::PastePicture(const StoredPictureRef& picture)
{
    const PageChange change(*this);
    if (!PlaceNewPicture(picture))
        return false;
    Page.PasteFrame = NextPasteFrame(Page.PasteFrame);
    ImageSlot& slot = Page.SlotTable[Page.CurrentImage];
    SetSlotFrame(slot, PastedFrame(Page.PasteFrame, slot.Frame->size(), slot.WidthToHeight), Geometry.PreviewScale);
    UpdateStatus();
    return true;
}

void TForm1::loadclipClick(QObject*)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (const StoredPictureRef own = StoredPictureOf(data)) {
        // A picture this program copied is placed as it is, after whatever
        // is still being read (a paste after a cut keeps its order).
        Jobs().AddStep([this, own] { PastePicture(own); });
        return;
    }
    if (!ReadForeignPicture(*this, data, QStringLiteral("The pasted picture"),
                            [this](const StoredPictureRef& picture) { PastePicture(picture); }))
        platform::ShowUnhandledError("Invalid clipboard format");
}

void TForm1::SpeedButton5Click(QObject*)
{
    if (Page.CurrentImage == -1)
        return;
    // The question names a picture by its number; the user sees which one by
    // its empty frame. Other work may run while the question is open (the
    // host exchange's timers), so the answer applies to that picture only.
    const int index = Page.CurrentImage;
    const QPointer<SlotPicture> picture = Page.SlotTable[index].Picture;
    picture->SetImageVisible(false);
    picture->repaint();
    const platform::MessageAnswer answer =
        platform::ShowMessage(QStringLiteral("Remove Image %1? Are you sure?").arg(index + 1),
                              QStringLiteral("Zolt"), platform::MessageIcon::Warning,
                              platform::MessageButtons::YesNo);
    if (!picture || !Page.SlotTable[index].InUse || Page.SlotTable[index].Picture != picture)
        return;
    if (answer != platform::MessageAnswer::Yes) {
        picture->SetImageVisible(true);
        return;
    }
    Page.CurrentImage = index;
    const PageChange change(*this);
    Copyimagetoclipboard1Click();
    FreeSlot(index);
    UpdateStatus();
}

void TForm1::BringtoFront1Click(QObject*)
{
    if (Page.CurrentImage == -1)
        return;
    const PageChange change(*this);
    // A cut and a paste of the picture itself: it goes to the clipboard and
    // comes back on top, as a paste would place it, then back where it was.
    const int index = Page.CurrentImage;
    const ImageSlot before = Page.SlotTable[index];
    const QRect place = before.Paper;
    Cutimagetoclipboard1Click();
    if (!PastePicture(before.Stored)) {
        PutPictureOnPaper(index, before.Stored, place, before.WidthToHeight, before.HeightToWidth, before.View);
        MakeCurrent(index);
        return;
    }
    // The paste shows the whole picture: on top, it shows again the part it
    // showed, in the frame it had.
    ImageSlot& front = Page.SlotTable[Page.CurrentImage];
    ShowSlotView(front, before.View);
    front.WidthToHeight = before.WidthToHeight;
    front.HeightToWidth = before.HeightToWidth;
    SetSlotPaper(front, place, Geometry.PreviewScale);
    UpdateStatus();
}
