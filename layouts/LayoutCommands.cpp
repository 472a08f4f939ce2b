// Saving the page as a layout file and opening one in its place.
#include "layouts/LayoutCommands.h"

#include "app/Unit1.h"
#include "page/Arrangement.h"
#include "page/ImageSlots.h"
#include "layouts/LayoutFile.h"
#include "page/PageGeometry.h"
#include "page/PageLayout.h"
#include "page/PaperFrame.h"
#include "page/PictureRefusal.h"
#include "store/PictureStore.h"
#include "platform/FileDialogs.h"
#include "platform/JobQueue.h"
#include "platform/MessageBox.h"
#include "platform/StayOnTop.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>

namespace {

// Saves the page as a layout file and opens a layout in its place. Both ways go through a job: the
// click handler asks for the path, the job does the file work on data of its own, and the result
// it returns updates the form. For opening, a picture store must be ready and the pictures are
// located, converted and turned first; the page is cleared only when there is something to put on
// it, or when the layout holds no pictures. The list of recent layouts is updated after a success
// and supplies the folder the dialogs start in.
const QString Caption = QStringLiteral("Zolleta");

void ShowError(const QString& text)
{
    platform::ShowMessage(text, Caption, platform::MessageIcon::Error, platform::MessageButtons::Ok);
}

platform::FileDialogRequest LayoutDialog(const QStringList& recentLayouts, bool save)
{
    platform::FileDialogRequest request;
    request.purpose = platform::DialogPurpose::Layouts;
    request.save = save;
    request.caption = save ? QStringLiteral("Save layout as") : QStringLiteral("Open layout");
    request.folder = LayoutDialogFolder(recentLayouts);
    request.filter = QLatin1String(LayoutFilter);
    request.defaultSuffix = QLatin1String(LayoutSuffix);
    return request;
}

// How the missing list names a picture of a layout.
QString NameInLayout(const LayoutPicture& picture)
{
    // A carried picture has no path the user would know, so it is named by its place. Slots count
    // from 0, so slot 0 reads "picture 1".
    return picture.carriedFile.isEmpty()
               ? QDir::toNativeSeparators(picture.absolutePath)
               : QStringLiteral("picture %1 carried in the layout").arg(picture.slot + 1);
}


}  // namespace

// Turns the placed pictures into plain data that can be written without the page. Settings and
// pictures are copied in the order given; nothing is read from disk here.
Layout LayoutOfPage(const std::vector<PlacedPicture>& pictures, const PageSettings& settings)
{
    Layout layout;
    layout.unit = settings.unit;
    layout.grid = settings.grid;
    layout.orientation = settings.orientation;
    for (const PlacedPicture& placed : pictures) {
        LayoutPicture picture;
        picture.slot = placed.slot;
        picture.paper = placed.paper;
        picture.view = placed.view;
        const PictureOrigin& origin = placed.picture->Origin();
        // A picture without a source file exists only in the store, so its stored file is carried
        // along with that file's own turns. Otherwise the layout names the source file, with the
        // turns counted from it; mixing the two counts would bring the picture back turned
        // wrongly.
        if (origin.sourceFile.isEmpty()) {
            picture.carriedFile = placed.picture->File();
            picture.quarterTurns = placed.picture->Turns();
        } else {
            picture.absolutePath = origin.sourceFile;
            picture.quarterTurns = origin.quarterTurns;
        }
        layout.pictures.push_back(picture);
    }
    return layout;
}

PageSettings SettingsOfLayout(const Layout& layout)
{
    // The values are matched by position, so their order must stay that of the members of
    // PageSettings.
    return {layout.unit, layout.grid, layout.orientation};
}

QString LayoutDialogFolder(const QStringList& recentLayouts)
{
    // The emptiness check comes first because first() may not be called on an empty list.
    return recentLayouts.isEmpty() ? QString() : QFileInfo(recentLayouts.first()).absolutePath();
}

QString RecentLayoutCaption(int number, const QString& path)
{
    // An ampersand in the path would otherwise underline the next letter.
    QString shown = QDir::toNativeSeparators(path);
    shown.replace(QLatin1Char('&'), QLatin1String("&&"));
    // The single ampersand makes the number the access key: number 1 with the path "/a&b" gives
    // "&1 /a&&b". The path is put in last, so a "%1" within it is not taken for a place to fill.
    return QStringLiteral("&%1 %2").arg(number).arg(shown);
}

QString MissingPicturesText(const QString& layoutPath, const QStringList& missing, bool nonePlaced)
{
    const QString layout = QDir::toNativeSeparators(layoutPath);
    QString text = nonePlaced
                       ? QStringLiteral("No picture of the layout “%1” could be placed, so the page is left as it "
                                        "was:\n")
                             .arg(layout)
                       : QStringLiteral("Some pictures of the layout “%1” could not be placed; the others are on "
                                        "the page:\n")
                             .arg(layout);
    // The list is appended after the text is filled in, so percent signs in file names stay as
    // they are.
    return text + ListedForMessage(missing);
}

void TForm1::SaveLayoutAs1Click(QObject*)
{
    if (WaitForJobs(&TForm1::SaveLayoutAs1Click))
        return;
    platform::NormalStyleWhileBusy normalStyle(this);
    const std::optional<QString> chosen = platform::ChooseFile(this, LayoutDialog(RecentLayouts, true));
    if (!chosen || chosen->isEmpty())
        return;
    // Taken after the dialog has closed, so the layout shows the page as it is once the name is
    // chosen. Later changes to the page do not reach this job.
    const std::vector<PlacedPicture> pictures = PicturesOnPage(Page.SlotTable);
    const Layout layout = LayoutOfPage(pictures, CurrentPageSettings(*this));
    // The pictures go along with the work, so that their files stay while
    // they are written even if the page lets them go meanwhile.
    const QString path = *chosen;
    platform::Job job;
    job.verb = QStringLiteral("Saving");
    job.subject = QFileInfo(path).fileName();
    // The work never looks at its JobControl, so a cancel would have no effect on it.
    job.cancellable = false;
    job.work = [this, layout, pictures, path](platform::JobControl&) {
        const QString error = WriteLayoutFile(path, layout);
        return platform::JobResult([this, error, path] {
            // An empty error means the file was written; a failed save does not enter the recent
            // list.
            if (!error.isEmpty()) {
                ShowError(error);
                return;
            }
            RecentLayouts = WithRecentLayout(RecentLayouts, path);
            ShowRecentLayouts();
        });
    };
    Jobs().Add(std::move(job));
}

void TForm1::OpenLayout1Click(QObject*)
{
    platform::NormalStyleWhileBusy normalStyle(this);
    const std::optional<QString> chosen = platform::ChooseFile(this, LayoutDialog(RecentLayouts, false));
    if (!chosen || chosen->isEmpty())
        return;
    OpenLayoutFile(*chosen);
}

namespace {

// Reads the layout at path, unpacking what it carries into unpackFolder,
// and converts and turns each of its pictures into store; stops early once
// the job is cancelled.
OpenedLayout ReadLayoutPictures(const QString& path, const QString& unpackFolder, PictureStore& store,
                                platform::JobControl& control)
{
    OpenedLayout result;
    LayoutReadingOptions options;
    // Returning false asks the reader to stop, which is how a cancel reaches it while the layout
    // is still being read.
    options.progress = [&control](int done, int total) {
        control.Progress(done, total);
        return !control.Cancelled();
    };
    result.reading = ReadLayoutFile(path, unpackFolder, options);
    if (!result.reading.layout)
        return result;
    const QString layoutFolder = QFileInfo(path).absolutePath();
    const std::vector<LayoutPicture>& pictures = result.reading.layout->pictures;
    for (std::size_t index = 0; index < pictures.size() && !control.Cancelled(); ++index) {
        // Counts the pictures finished before this one: three pictures report 0, 1 and 2 of 3.
        control.Progress(int(index), int(pictures.size()));
        const LayoutPicture& picture = pictures[index];
        const QString found = LocatePicture(picture, layoutFolder);
        if (found.isEmpty()) {
            result.missing.append(PictureRefusalText(NameInLayout(picture), PictureRefusal::NoSuchFile));
            continue;
        }
        // Told under the name it was found by (beside the layout, or where
        // it was).
        const QString name = picture.carriedFile.isEmpty() ? QDir::toNativeSeparators(found) : NameInLayout(picture);
        // The origin is the place where the file was found, not the one the layout recorded, so a
        // later save names the current place. A carried picture gets an empty origin, which makes
        // LayoutOfPage carry it again.
        const PictureOrigin origin = picture.carriedFile.isEmpty() ? PictureOrigin{found, 0} : PictureOrigin{};
        const ConvertedPicture converted = ConvertPictureIntoStore(store, found, origin, control.CancelDescriptor());
        if (!converted.picture) {
            // A conversion can end with neither a picture nor a refusal; then there is no reason
            // to tell and the picture is left out of the list.
            if (converted.refusal)
                result.missing.append(PictureRefusalText(name, *converted.refusal));
            continue;
        }
        // Each pass turns the result of the one before, so 3 quarter turns take three calls and 0
        // keeps the converted picture. A failed turn leaves null and ends the loop.
        StoredPictureRef turned = converted.picture;
        for (int turn = 0; turn < picture.quarterTurns && turned; ++turn)
            turned = TurnedPicture(store, turned);
        if (!turned) {
            // After a cancel a missing result is not reported as a failure to store.
            if (!control.Cancelled())
                result.missing.append(PictureRefusalText(name, PictureRefusal::NotStored));
            continue;
        }
        // The page shows it in the layout's own unit.
        const double previewScale = UnitSettingsFor(result.reading.layout->unit == DisplayUnit::Millimetres).previewScale;
        // The page still has its old unit at this point, so the frame size is worked out from the
        // layout's unit instead.
        turned->PrepareScreenCopy(PreviewFrameOf(picture.paper, previewScale).size(), picture.view.crop);
        result.opened.push_back({picture.slot, picture.paper, std::move(turned), picture.view});
    }
    return result;
}

}  // namespace

void TForm1::OpenLayoutFile(const QString& path)
{
    if (!Page.Pictures || !Page.Pictures->IsReady()) {
        ShowError(QStringLiteral("The layout “%1” cannot be opened: there is no place to keep its pictures.")
                      .arg(QDir::toNativeSeparators(path)));
        return;
    }
    // Everything is read, checked and converted before the page changes; a
    // layout that cannot be opened leaves the page as it was.
    auto unpacked = std::make_shared<QTemporaryDir>(Page.Pictures->Folder() + QStringLiteral("/layout-XXXXXX"));
    if (!unpacked->isValid()) {
        ShowError(QStringLiteral("The layout “%1” cannot be opened: %2.")
                      .arg(QDir::toNativeSeparators(path), unpacked->errorString()));
        return;
    }
    platform::Job job;
    job.verb = QStringLiteral("Opening");
    job.subject = QFileInfo(path).fileName();
    // The store is captured as a plain pointer that does not keep it alive, so Page.Pictures must
    // stay in place until the work is done.
    job.work = [this, path, unpacked, store = Page.Pictures.get()](platform::JobControl& control) {
        auto result = std::make_shared<OpenedLayout>(ReadLayoutPictures(path, unpacked->path(), *store, control));
        // The unpacked folder goes with the result, once its pictures are
        // in the store.
        return platform::JobResult([this, path, result, unpacked] { PlaceOpenedLayout(path, *result); });
    };
    Jobs().Add(std::move(job));
}

void TForm1::PlaceOpenedLayout(const QString& path, OpenedLayout& result)
{
    if (!result.reading.layout) {
        // Stopping is not an error to tell the user about; other failures are shown with the
        // reader's own text.
        if (result.reading.failure != LayoutFailure::Stopped)
            ShowError(result.reading.error);
        return;
    }
    const Layout& layout = *result.reading.layout;
    // A layout that holds no pictures passes this check and clears the page. One with three
    // pictures of which none could be opened stops here, with page and recent list unchanged.
    if (result.opened.empty() && !layout.pictures.empty()) {
        platform::ShowMessage(MissingPicturesText(path, result.missing, true), Caption, platform::MessageIcon::Warning,
                              platform::MessageButtons::Ok);
        return;
    }

    // In slot order, so that a higher slot lies on top, as it prints. The
    // page it replaces is one undo away.
    {
        // The inner block ends the change before the recent list is rebuilt and before a message
        // box can open.
        const PageChange change(*this);
        // Must come before the pictures are placed, since it empties the page and brings in the
        // layout's settings.
        ClearPageFor(*this, SettingsOfLayout(layout));
        for (OpenedPicture& picture : result.opened)
            PutPictureAt(*this, picture.slot, picture.paper, std::move(picture.picture), picture.view);
        MakeCurrent(-1);
    }
    RecentLayouts = WithRecentLayout(RecentLayouts, path);
    ShowRecentLayouts();
    if (!result.missing.isEmpty())
        platform::ShowMessage(MissingPicturesText(path, result.missing, false), Caption,
                              platform::MessageIcon::Warning, platform::MessageButtons::Ok);
}

void TForm1::ShowRecentLayouts()
{
    if (!RecentLayouts1)
        return;
    // An item may be the one whose command is running now: it goes later.
    for (QAction* item : RecentLayouts1->actions()) {
        // actions() returns a list of its own, so removing items does not disturb the loop.
        // Removing an item does not delete it, hence the separate call.
        RecentLayouts1->removeAction(item);
        item->deleteLater();
    }
    for (qsizetype index = 0; index < RecentLayouts.size(); ++index) {
        const QString path = RecentLayouts.at(index);
        QAction* item = RecentLayouts1->addAction(RecentLayoutCaption(int(index) + 1, path));
        // The path is captured by value because opening a layout replaces RecentLayouts and
        // rebuilds this menu.
        connect(item, &QAction::triggered, this, [this, path] { OpenLayoutFile(path); });
    }
    RecentLayouts1->menuAction()->setEnabled(!RecentLayouts.isEmpty());
}
