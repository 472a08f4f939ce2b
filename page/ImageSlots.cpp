#include "page/ImageSlots.h"

#include "app/Unit1.h"
#include "controls/graphp.h"
#include "orvimg/orvimg.h"
#include "page/FrameSize.h"
#include "page/PaperFrame.h"
#include "page/PictureRefusal.h"
#include "store/PictureStore.h"
#include "store/ScreenCopyFile.h"
#include "page/SlotWidgets.h"
#include "page/StatusNotice.h"
#include "store/HostSentPictures.h"
#include "platform/JobQueue.h"
#include "platform/MessageBox.h"

#include <QFile>
#include <QMenu>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>

#include <cerrno>

namespace {

constexpr int FirstFrameSide = 150;
constexpr int FirstFramePosition = 30;

// Releases a slot's widgets. A picture may be freed from inside one of its
// own event handlers (its pop-up menu), so the widgets go once that handler
// has returned; they are hidden at once.
void DestroySlotWidgets(ImageSlot& slot)
{
    if (slot.Frame) {
        slot.Frame->hide();
        slot.Frame->deleteLater();
    }
    slot.Marker = nullptr;
    slot.Picture = nullptr;
    slot.Frame = nullptr;
    slot.Paper = {};
    slot.Stored.reset();
    slot.View = {};
    slot.InUse = 0;
}

}  // namespace

namespace {

// The picture's mouse gestures drive the window's handlers.
void ConnectGestures(TForm1& form, SlotPicture* picture)
{
    QObject::connect(picture, &SlotPicture::pressed, &form,
                     [&form](SlotPicture* sender, QPoint at) { form.Panel3MouseDown(sender, at.x(), at.y()); });
    QObject::connect(picture, &SlotPicture::dragged, &form,
                     [&form](SlotPicture* sender, QPoint at) { form.Panel3MouseMove(sender, at.x(), at.y()); });
    QObject::connect(picture, &SlotPicture::released, &form, [&form](SlotPicture* sender) { form.Panel3MouseUp(sender); });
    QObject::connect(picture, &SlotPicture::doubleClicked, &form,
                     [&form](SlotPicture* sender) { form.SpeedButton8Click(sender); });
    QObject::connect(picture, &SlotPicture::menuAsked, &form, [&form](SlotPicture*, QPoint globalAt) {
        if (form.PopupMenu1)
            form.PopupMenu1->exec(globalAt);
    });
}

}  // namespace

bool TForm1::PutPictureInSlot(int index, const QImage& bitmap, const QRect& frame, double widthToHeight,
                              double heightToWidth, const PictureView& view)
{
    StoredPictureRef picture = Page.Pictures ? Page.Pictures->Keep(bitmap) : nullptr;
    if (!picture)
        return false;
    PutPictureInSlot(index, std::move(picture), frame, widthToHeight, heightToWidth, view);
    return true;
}

void ShowSlotView(ImageSlot& slot, const PictureView& view)
{
    slot.View = view;
    if (slot.Picture)
        slot.Picture->SetCrop(view.crop);
}

void SetSlotPaper(ImageSlot& slot, const QRect& paper, double previewScale)
{
    slot.Paper = paper;
    if (slot.Frame)
        slot.Frame->setGeometry(PreviewFrameOf(paper, previewScale));
}

void SetSlotFrame(ImageSlot& slot, const QRect& preview, double previewScale)
{
    SetSlotPaper(slot, PaperFollowingPreview(slot.Paper, preview, previewScale), previewScale);
}

void TForm1::PutPictureInSlot(int index, StoredPictureRef picture, const QRect& frame, double widthToHeight,
                              double heightToWidth, const PictureView& view)
{
    PutPictureOnPaper(index, std::move(picture), PaperFrameOf(frame, Geometry.PreviewScale), widthToHeight,
                      heightToWidth, view);
}

void TForm1::PutPictureOnPaper(int index, StoredPictureRef picture, const QRect& paper, double widthToHeight,
                               double heightToWidth, const PictureView& view)
{
    ImageSlot& slot = Page.SlotTable[index];
    slot.Frame = new QFrame(Panel1);
    slot.Picture = new SlotPicture(index, slot.Frame);
    ConnectGestures(*this, slot.Picture);
    slot.Marker = new SlotMarker(slot.Frame);
    slot.Frame->setProperty("Tag", index);
    slot.Frame->setFrameShape(QFrame::NoFrame);
    slot.Frame->setLineWidth(0);
    // While the picture is hidden (a resize, the removal question) the frame
    // shows its own face, so that the user still sees where it lies.
    slot.Frame->setBackgroundRole(QPalette::Button);
    slot.Frame->setAutoFillBackground(true);
    SetSlotPaper(slot, paper, Geometry.PreviewScale);
    slot.Stored = picture;
    ShowSlotView(slot, view);
    slot.Picture->SetPicture(std::move(picture));
    slot.Picture->FillFrame();
    slot.Frame->show();
    slot.Frame->raise();
    slot.InUse = 1;
    slot.WidthToHeight = widthToHeight;
    slot.HeightToWidth = heightToWidth;
    ++Page.ImageCount;
}

int ChooseSlot(const SlotArray& slots, int imageCount)
{
    if (imageCount == 0)
        return 0;
    int highest = -1;
    for (int index = 0; index < SlotCount; ++index)
        if (slots[index].InUse)
            highest = index;
    if (highest + 1 < SlotCount)
        return highest + 1;
    for (int index = 0; index < SlotCount; ++index)
        if (!slots[index].InUse)
            return index;
    return -1;
}

QSize FirstFrameSize(int bitmapWidth, int bitmapHeight)
{
    if (bitmapWidth <= 0 || bitmapHeight <= 0)
        return QSize(FirstFrameSide, FirstFrameSide);
    const double widthToHeight = double(bitmapWidth) / double(bitmapHeight);
    const double heightToWidth = double(bitmapHeight) / double(bitmapWidth);
    if (widthToHeight > 1.0)
        return BoundedFrameSize(FirstFrameSide, FirstFrameSide / widthToHeight);
    return BoundedFrameSize(FirstFrameSide / heightToWidth, FirstFrameSide);
}

bool TForm1::PlaceNewPicture(StoredPictureRef picture, std::optional<QRect> frame)
{
    const int index = ChooseSlot(Page.SlotTable, Page.ImageCount);
    if (index < 0 || !picture)
        return false;
    const QSize size = picture->Size();
    PutPictureInSlot(index, picture,
                     frame.value_or(QRect(QPoint(FirstFramePosition, FirstFramePosition),
                                          FirstFrameSize(size.width(), size.height()))),
                     double(size.width()) / double(size.height()), double(size.height()) / double(size.width()));
    Page.CurrentImage = index;
    FitPageToPrinter();
    UpdateStatus();
    return true;
}

void TForm1::MakeCurrent(int index)
{
    Page.CurrentImage = index;
    UpdateStatus();
}

void ShowPictureRefusal(TForm1& form, const QString& path, PictureRefusal refusal)
{
    // The line is narrower than most names with their reason; the reason is
    // what must read, the name gives way, and the tooltip has it all.
    const QString name = QFileInfo(path).fileName();
    ShowStatusNotice(form,
                     FittedRefusalText(name, refusal, form.Label6->fontMetrics(), form.Label6->contentsRect().width()),
                     PictureRefusalText(name, refusal));
}

PictureOrigin OriginOfPictureFile(const QString& path, const QString& scratchFile, const QString& exchangeFile)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // A picture GIMP sent has a file only for its way here.
    if (IsHostSentPicture(absolute))
        return {};
    for (const QString& transit : {scratchFile, exchangeFile})
        if (!transit.isEmpty() && QFileInfo(transit).absoluteFilePath() == absolute)
            return {};
    return {absolute, 0};
}

namespace {

// Where the original goes in the store: the file's own bytes for a picture
// that has a file of its own, else a lossless PNG made from it. The ending
// tells nobody's reader what the file is; it only helps a person looking
// into the store.
QString StoreNameFor(PictureStore& store, const QString& path, const PictureOrigin& origin)
{
    if (origin.sourceFile.isEmpty())
        return store.NewFileName(QStringLiteral(".png"));
    const QString suffix = QFileInfo(path).suffix();
    return store.NewFileName(suffix.isEmpty() || suffix.size() > 8 ? QString() : QLatin1Char('.') + suffix.toLower());
}

// Puts the original into the store (file) and reads from it only what the
// screen needs; the library's result and the size standing upright.
int KeepOriginal(const QString& path, const PictureOrigin& origin, const QString& file, const QString& screenFile,
                 QSize& size)
{
    int width = 0;
    int height = 0;
    int result = 0;
    if (origin.sourceFile.isEmpty()) {
        result = _KeepPictureLossless(QFile::encodeName(path).constData(), QFile::encodeName(file).constData(),
                                      QFile::encodeName(screenFile).constData(), ScreenSourceLimit, &width, &height);
    } else {
        // The screen copy is read from the stored original, not from the
        // user's file, so that the two always show the same picture.
        const int copyError = CloneOrCopy(path, file);
        if (copyError != 0)
            return copyError == ENOSPC || copyError == EDQUOT ? ORVIMG_DISK_FULL : ORVIMG_NOT_WRITTEN;
        result = _ReadPictureForScreen(QFile::encodeName(file).constData(), QFile::encodeName(screenFile).constData(),
                                       ScreenSourceLimit, &width, &height);
    }
    size = QSize(width, height);
    return result;
}

}  // namespace

ConvertedPicture ConvertPictureIntoStore(PictureStore& store, const QString& path, const PictureOrigin& origin,
                                         int cancelDescriptor)
{
    if (!store.IsReady())
        return {nullptr, RefusalOfStore(&store)};
    // A pipe would hold the reader until someone writes to it, a device or
    // a file of the kernel's gives what it likes: neither is read.
    if (const std::optional<PictureRefusal> refusal = RefusalOfFileKind(path))
        return {nullptr, *refusal};
    // Placing reads only what the screen shows; the window never holds the
    // whole picture, and the store holds it as it came.
    const QString file = StoreNameFor(store, path, origin);
    const QString screenFile = store.NewFileName(ScreenCopyEnding);
    const auto removeFiles = [&] {
        QFile::remove(file);
        QFile::remove(screenFile);
    };
    QSize size;
    _WatchForCancel(cancelDescriptor);
    const int result = KeepOriginal(path, origin, file, screenFile, size);
    _WatchForCancel(-1);
    if (result == ORVIMG_CANCELLED) {
        removeFiles();
        return {};
    }
    if (result != 1) {
        removeFiles();
        const QFileInfo info(path);
        const PictureRefusal refusal = RefusalOfConversion(result, info.exists(), info.isReadable());
        // A write the store refused may be a folder made read-only meanwhile.
        if (refusal == PictureRefusal::NotStored || refusal == PictureRefusal::DiskFull)
            return {nullptr, store.FolderNotWritable() ? PictureRefusal::StoreNotWritable : refusal};
        return {nullptr, refusal};
    }
    // A picture that has no area has no proportions to keep: it is not
    // placed.
    const QSize screenSize = ScreenCopySizeOf(screenFile);
    if (size.isEmpty() || screenSize.isEmpty()) {
        removeFiles();
        return {nullptr, PictureRefusal::Unreadable};
    }
    return {std::make_shared<const StoredPicture>(file, size, screenFile, origin), std::nullopt};
}

void TForm1::ReadPicture(const QString& path, const PictureOrigin& origin,
                         std::function<void(const ConvertedPicture&)> then, const QString& shownName,
                         std::function<void()> afterwards, std::function<QSize(QSize)> frameSize)
{
    const QString name = shownName.isEmpty() ? QFileInfo(path).fileName() : shownName;
    if (!Page.Pictures || !Page.Pictures->IsReady()) {
        then({nullptr, RefusalOfStore(Page.Pictures.get())});
        if (afterwards)
            afterwards();
        return;
    }
    platform::Job job;
    job.verb = QStringLiteral("Reading");
    job.subject = name;
    job.sideBySide = true;
    if (!frameSize)
        frameSize = [](QSize size) { return FirstFrameSize(size.width(), size.height()); };
    job.work = [store = Page.Pictures.get(), path, origin, then, afterwards, frameSize,
                ratio = Panel1->devicePixelRatioF()](platform::JobControl& control) {
        // The store lives as long as the window, whose queue waits for
        // this work before the window goes.
        const ConvertedPicture converted = ConvertPictureIntoStore(*store, path, origin, control.CancelDescriptor());
        if (converted.picture)
            converted.picture->PrepareScreenCopy((QSizeF(frameSize(converted.picture->Size())) * ratio).toSize());
        return platform::JobResult([converted, then, afterwards] {
            then(converted);
            if (afterwards)
                afterwards();
        });
    };
    job.dropped = afterwards;
    Jobs().Add(std::move(job));
}

void TForm1::LoadImageFile(const QString& path)
{
    ReadPicture(
        path, OriginOfPictureFile(path, Files.ScratchFile, Files.ExchangeFile),
        [this, path](const ConvertedPicture& converted) { PlaceConvertedPicture(path, converted); }, {},
        [path] { RemoveHostSentPicture(path); });
}

QString TForm1::TakeIntoStore(const QString& file, const QString& shownName)
{
    if (!Page.Pictures || !Page.Pictures->IsReady()) {
        ShowPictureRefusal(*this, shownName, RefusalOfStore(Page.Pictures.get()));
        return {};
    }
    // A second name, so that the file itself stays where it arrived, as a
    // file that was read always did.
    const QString moved = Page.Pictures->NewFileName(QStringLiteral(".arrived.bmp"));
    if (!LinkOrCopy(file, moved)) {
        QFile::remove(moved);
        ShowPictureRefusal(*this, shownName, PictureRefusal::NotStored);
        return {};
    }
    return moved;
}

void TForm1::ReadArrivedPicture(const QString& file, const QString& shownName,
                                std::function<void(const StoredPictureRef&)> use)
{
    ReadPicture(
        file, PictureOrigin{},
        [this, shownName, use](const ConvertedPicture& converted) {
            if (converted.picture)
                use(converted.picture);
            else if (converted.refusal)
                ShowPictureRefusal(*this, shownName, *converted.refusal);
        },
        shownName, [file] { QFile::remove(file); });
}

std::optional<PictureRefusal> TForm1::PlaceConvertedPicture(const QString& path, const ConvertedPicture& converted,
                                                            std::optional<QRect> frame)
{
    // The slot is chosen once the picture is known to be good.
    if (!converted.picture) {
        if (converted.refusal)
            ShowPictureRefusal(*this, path, *converted.refusal);
        return converted.refusal;
    }
    const PageChange change(*this);
    if (!PlaceNewPicture(converted.picture, frame)) {
        ShowPictureRefusal(*this, path, PictureRefusal::PageFull);
        return PictureRefusal::PageFull;
    }
    return std::nullopt;
}

void TForm1::FreeSlot(int index)
{
    if (index < 0 || index >= SlotCount || !Page.SlotTable[index].InUse)
        return;
    DestroySlotWidgets(Page.SlotTable[index]);
    --Page.ImageCount;
    Page.CurrentImage = -1;
}

void TForm1::ClearAllSlots()
{
    for (ImageSlot& slot : Page.SlotTable)
        if (slot.InUse)
            DestroySlotWidgets(slot);
    Page.CurrentImage = -1;
    Page.ImageCount = 0;
}

void TForm1::SpeedButton6Click(QObject*)
{
    if (Page.ImageCount == 0)
        return;
    if (platform::ShowMessage(QStringLiteral("Clear all Images? Are you sure?"), QStringLiteral("Zolt"),
                              platform::MessageIcon::Warning, platform::MessageButtons::YesNo) !=
        platform::MessageAnswer::Yes)
        return;
    const PageChange change(*this);
    ClearAllSlots();
    UpdateStatus();
}

void TForm1::Panel1Click(QObject*)
{
    Page.CurrentImage = -1;
    CloseExactCoordinatesEditor();
    UpdateStatus();
}

void TForm1::SendtoBack1Click(QObject*)
{
    if (Page.CurrentImage == -1)
        return;
    const PageChange change(*this);
    Page.SlotTable[Page.CurrentImage].Frame->lower();
    // The grid always lies beneath every picture.
    if (GraphPaper1)
        GraphPaper1->lower();
}
