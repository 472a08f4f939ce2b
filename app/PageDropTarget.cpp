/*
 * Reads a drag over the page into a DropRequest and acts on it in two stages. While the drag
 * hovers, the request decides between showing landing places and refusing; at the drop, the source
 * gets its answer at once and Take queues the real work. That work runs later from the event loop,
 * where it places one picture at the drop point, loads several files or opens a layout. What it
 * needs from the drag is therefore copied before the event handler returns.
 */
#include "app/PageDropTarget.h"

#include "app/Unit1.h"
#include "layouts/LayoutCommands.h"
#include "page/Clipboard.h"
#include "page/DropIndicator.h"
#include "page/DropRules.h"
#include "page/ImageSlots.h"
#include "page/StatusNotice.h"
#include "platform/MessageBox.h"

#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QMimeData>
#include <QTimer>

namespace {

DropRequest RequestOf(const QMimeData* data) { return ReadDrop(data, QLatin1String(LayoutSuffix)); }

// A copy of what a drop carries that outlives the drag: the source may take
// its data back as soon as the drop has been answered.
QMimeData* CopyOfPictureData(const QMimeData* data)
{
    // The caller owns the copy. Only image formats go into it, so text or links that came with the
    // picture are left behind.
    auto* copy = new QMimeData;
    for (const QString& format : data->formats())
        if (format.startsWith(QLatin1String("image/")))
            copy->setData(format, data->data(format));
    // Qt keeps a decoded image under application/x-qt-image, which the prefix test above does not
    // match, so it is carried over separately.
    if (data->hasImage())
        copy->setImageData(data->imageData());
    return copy;
}

}  // namespace

PageDropTarget::PageDropTarget(TForm1& form)
    : QObject(form.Panel1), form_(form), page_(form.Panel1), indicator_(new DropIndicator(form.Panel1))
{
    form.Panel1->setAcceptDrops(true);
    form.Panel1->installEventFilter(this);
}

bool PageDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != page_)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so this one cast serves both events.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        const DropRequest request = RequestOf(drag->mimeData());
        if (request.kind == DropRequest::Kind::Refused) {
            // Told once, as the drag comes in; the cursor says no meanwhile.
            if (event->type() == QEvent::DragEnter)
                ShowStatusNotice(form_, request.refusal);
            indicator_->ShowPlaces({});
            drag->ignore();
            return true;
        }
        indicator_->ShowPlaces(DropLandingPlaces(request, drag->position().toPoint(), form_.Panel1->size()));
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::DragLeave: indicator_->ShowPlaces({}); return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        indicator_->ShowPlaces({});
        const DropRequest request = RequestOf(drop->mimeData());
        if (request.kind == DropRequest::Kind::Refused) {
            ShowStatusNotice(form_, request.refusal);
            drop->ignore();
            return true;
        }
        // The source is told "copy" even if it proposed a move, since a move could lead it to
        // delete its original.
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        Take(request, drop->mimeData(), drop->position().toPoint());
        return true;
    }
    default: return false;
    }
}

void PageDropTarget::Take(const DropRequest& request, const QMimeData* data, QPoint at)
{
    TForm1* form = &form_;
    std::shared_ptr<QMimeData> pictureData;
    if (request.kind == DropRequest::Kind::PictureData)
        pictureData.reset(CopyOfPictureData(data));
    // The page is the timer's context object: if it is destroyed before the event loop comes
    // round, Qt drops the call and the plain form pointer is never used. The shared pointer keeps
    // the copied picture data alive with the lambda, and is null for the other kinds of drop.
    QTimer::singleShot(0, form_.Panel1, [form, request, pictureData, at] {
        const auto placeAtDrop = [form, at](const StoredPictureRef& picture) {
            const TForm1::PageChange change(*form);
            if (!form->PlaceNewPicture(picture, DroppedFrame(at, picture->Size())))
                ShowPictureRefusal(*form, QStringLiteral("The dropped picture"), PictureRefusal::PageFull);
        };
        switch (request.kind) {
        case DropRequest::Kind::Refused: break;
        case DropRequest::Kind::PictureData:
            if (!ReadForeignPicture(*form, pictureData.get(), QStringLiteral("The dropped picture"), placeAtDrop))
                ShowStatusNotice(*form, QStringLiteral("Only pictures and layouts can be dropped on the page."));
            break;
        case DropRequest::Kind::Layout: {
            const QString path = request.files.front();
            // An empty page has nothing to lose and is replaced without asking. With pictures on
            // it, any answer but Yes leaves the page as it is.
            if (form->PageState().ImageCount > 0 &&
                platform::ShowMessage(QStringLiteral("Open the layout “%1”? Its page replaces the pictures on "
                                                     "this one.")
                                          .arg(QFileInfo(path).fileName()),
                                      QStringLiteral("Zolleta"), platform::MessageIcon::Warning,
                                      platform::MessageButtons::YesNo) != platform::MessageAnswer::Yes)
                break;
            form->OpenLayoutFile(path);
            break;
        }
        case DropRequest::Kind::Pictures:
            // Several files go through the general loader, which is not given the drop point; only
            // a single picture is placed where it was dropped.
            if (request.files.size() > 1) {
                form->LoadImageFiles(request.files);
                break;
            }
            const QString path = request.files.front();
            form->ReadPicture(path, OriginOfPictureFile(path, form->FileNames().ScratchFile,
                                                        form->FileNames().ExchangeFile),
                              [form, path, at](const ConvertedPicture& converted) {
                                  // Without a converted picture the size is an invalid QSize (-1 x
                                  // -1), and the result is still passed on, so
                                  // PlaceConvertedPicture has to cope with a missing picture.
                                  const QSize size = converted.picture ? converted.picture->Size() : QSize();
                                  form->PlaceConvertedPicture(path, converted, DroppedFrame(at, size));
                              });
            break;
        }
    });
}
