#include "page/Clipboard.h"

#include "app/Application.h"
#include "app/Unit1.h"
#include "page/ImageSlots.h"
#include "page/PictureMimeData.h"
#include "page/SlotWidgets.h"
#include "page/UndoCommands.h"
#include "platform/LongWork.h"
#include "platform/MessageBox.h"

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QPointer>

QRect NextPasteFrame(QRect pasteFrame)
{
    return pasteFrame.translated(PasteOffset, PasteOffset);
}

QRect PastedFrame(QRect pasteFrame, QSize placedSize)
{
    return QRect(pasteFrame.topLeft(), pasteFrame.size() == PlacedFrameSize ? placedSize : pasteFrame.size());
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

void TForm1::loadclipClick(QObject*)
{
    const PageChange change(*this);
    const int countBefore = Page.ImageCount;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (const StoredPictureRef own = StoredPictureOf(data)) {
        // A picture this program copied is placed as it is.
        if (!PlaceNewPicture(own))
            return;
    } else {
        const QImage picture = PictureFromMimeData(data);
        if (picture.isNull()) {
            ShowUnhandledError("Invalid clipboard format");
            return;
        }
        // A picture that did not reach the scratch file must not be
        // replaced by whatever an earlier import left there.
        auto saved = std::make_shared<bool>(false);
        if (!platform::RunLongWork(this, QStringLiteral("Pasting the picture ..."),
                                   [saved, picture, scratch = Files.ScratchFile] {
                                       *saved = OpaqueOnWhite(picture).save(scratch, "BMP");
                                   }) ||
            !*saved)
            return;
        LoadImageFile(Files.ScratchFile);
    }
    if (Page.ImageCount == countBefore || Page.CurrentImage == -1)
        return;
    Page.PasteFrame = NextPasteFrame(Page.PasteFrame);
    QFrame* frame = Page.SlotTable[Page.CurrentImage].Frame;
    frame->setGeometry(PastedFrame(Page.PasteFrame, frame->size()));
    UpdateStatus();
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
    // The cut frees the slot before the paste places the picture again; if
    // the paste fails (the scratch file cannot be written, another program
    // took the clipboard meanwhile) the picture goes back where it was.
    const int index = Page.CurrentImage;
    const ImageSlot before = Page.SlotTable[index];
    const QRect place = before.Frame->geometry();
    const int countBefore = Page.ImageCount;
    Cutimagetoclipboard1Click();
    loadclipClick();
    if (Page.ImageCount < countBefore && !Page.SlotTable[index].InUse) {
        PutPictureInSlot(index, before.Stored, place, before.WidthToHeight, before.HeightToWidth);
        MakeCurrent(index);
        return;
    }
    if (Page.CurrentImage == -1)
        return;
    QFrame* frame = Page.SlotTable[Page.CurrentImage].Frame;
    frame->move(frame->x() - PasteOffset, frame->y() - PasteOffset);
    UpdateStatus();
}
