// Saving the page as a layout file and opening one in its place.
#include "page/LayoutCommands.h"

#include "app/Unit1.h"
#include "page/Arrangement.h"
#include "page/ImageSlots.h"
#include "page/LayoutFile.h"
#include "page/PageGeometry.h"
#include "page/PageLayout.h"
#include "page/PictureStore.h"
#include "page/UndoCommands.h"
#include "platform/FileDialogs.h"
#include "platform/LongWork.h"
#include "platform/MessageBox.h"
#include "platform/StayOnTop.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>

namespace {

// A message box of 64 lines would not fit the screen.
constexpr int MostMissingListed = 16;

const QString Caption = QStringLiteral("Zolleta");

void ShowError(const QString& text)
{
    platform::ShowMessage(text, Caption, platform::MessageIcon::Error, platform::MessageButtons::Ok);
}

// Save and open share folder, filter and ending, so they cannot drift apart; just the save flag
// and the caption differ.
platform::FileDialogRequest LayoutDialog(const QStringList& recentLayouts, bool save)
{
    platform::FileDialogRequest request;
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
    // An empty carriedFile marks a picture known by its path. A carried one has no path the user
    // would recognise, so it is named by its slot counted from one: slot 0 reads "picture 1
    // carried in the layout".
    return picture.carriedFile.isEmpty()
               ? QDir::toNativeSeparators(picture.absolutePath)
               : QStringLiteral("picture %1 carried in the layout").arg(picture.slot + 1);
}

// A picture of an opened layout, read and turned, waiting for its slot.
struct OpenedPicture {
    // The reference keeps the stored picture alive while the rest of the layout is read; when the
    // opening is given up, these entries go and release it.
    int slot;
    QRectF paperInches;
    StoredPictureRef picture;
};

}  // namespace

// The folder of the first entry in the list, taken from the path alone without looking whether it
// still exists; an empty list gives an empty string.
QString LayoutDialogFolder(const QStringList& recentLayouts)
{
    return recentLayouts.isEmpty() ? QString() : QFileInfo(recentLayouts.first()).absolutePath();
}

QString RecentLayoutCaption(int number, const QString& path)
{
    // An ampersand in the path would otherwise underline the next letter.
    QString shown = QDir::toNativeSeparators(path);
    shown.replace(QLatin1Char('&'), QLatin1String("&&"));
    // With number 2 and the path /a/R&D.x this gives "&2 /a/R&&D.x", shown as "2 /a/R&D.x" with
    // the digit as the access key. The path goes in last, because a %1 or %2 inside it would be
    // replaced by a later arg.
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
    // The heading ends in a line break and each entry starts with one, which leaves a blank line
    // between them. Twenty missing pictures give 16 entries and "… and 4 more"; exactly 16 give no
    // closing line.
    for (qsizetype index = 0; index < missing.size() && index < MostMissingListed; ++index)
        text += QLatin1Char('\n') + missing.at(index);
    if (missing.size() > MostMissingListed)
        text += QStringLiteral("\n… and %1 more").arg(missing.size() - MostMissingListed);
    return text;
}

// The list of recent layouts changes last, so a cancelled dialog, unfinished work or a failed
// write leaves it as it was.
void TForm1::SaveLayoutAs1Click(QObject*)
{
    platform::NormalStyleWhileBusy normalStyle(this);
    const std::optional<QString> chosen = platform::ChooseFile(this, LayoutDialog(RecentLayouts, true));
    if (!chosen || chosen->isEmpty())
        return;
    const std::vector<PlacedPicture> pictures = PicturesOnPage(Page.SlotTable);
    const Layout layout = LayoutOfPage(pictures, Geometry.PreviewScale, CurrentPageSettings(*this));
    // The pictures go along with the work, so that their files stay while
    // they are written even if the page lets them go meanwhile.
    auto error = std::make_shared<QString>();
    platform::LongWorkOptions options;
    options.text = QStringLiteral("Saving the layout ...");
    options.cancellable = false;
    // The work captures copies and shares ownership of error, so it refers to no local of this
    // function. The text is read below only once the work is reported finished, and an empty one
    // means success.
    const bool finished = platform::RunLongWork(
        this, options, [error, layout, pictures, path = *chosen] { *error = WriteLayoutFile(path, layout); });
    if (!finished)
        return;
    if (!error->isEmpty()) {
        ShowError(*error);
        return;
    }
    RecentLayouts = WithRecentLayout(RecentLayouts, *chosen);
    ShowRecentLayouts();
}

void TForm1::OpenLayout1Click(QObject*)
{
    platform::NormalStyleWhileBusy normalStyle(this);
    const std::optional<QString> chosen = platform::ChooseFile(this, LayoutDialog(RecentLayouts, false));
    if (!chosen || chosen->isEmpty())
        return;
    OpenLayoutFile(*chosen);
}

// Serves both the open dialog and the items of the recent menu. Every return before the PageChange
// leaves page and recent list untouched.
void TForm1::OpenLayoutFile(const QString& path)
{
    if (!Page.Pictures || !Page.Pictures->IsReady()) {
        ShowError(QStringLiteral("The layout “%1” cannot be opened: there is no place to keep its pictures.")
                      .arg(QDir::toNativeSeparators(path)));
        return;
    }
    // Everything is read, checked and converted before the page changes; a
    // layout that cannot be opened leaves the page as it was.
    const QTemporaryDir unpacked(Page.Pictures->Folder() + QStringLiteral("/layout-XXXXXX"));
    // The temporary folder deletes itself and its contents on whichever return leaves this
    // function, so nothing that outlives the call may depend on a file in it.
    if (!unpacked.isValid()) {
        // Both values go into one arg call, which fills the markers in a single pass: a %2 within
        // the path stays as it is.
        ShowError(QStringLiteral("The layout “%1” cannot be opened: %2.")
                      .arg(QDir::toNativeSeparators(path), unpacked.errorString()));
        return;
    }
    const LayoutReading reading = ReadLayoutFile(path, unpacked.path());
    if (!reading.layout) {
        ShowError(reading.error);
        return;
    }
    const QString layoutFolder = QFileInfo(path).absolutePath();
    std::vector<OpenedPicture> opened;
    QStringList missing;
    // Each picture ends in opened or in missing, and one that fails does not stop the others; a
    // cancelled conversion gives up the whole opening.
    for (const LayoutPicture& picture : reading.layout->pictures) {
        const QString found = LocatePicture(picture, layoutFolder);
        if (found.isEmpty()) {
            missing.append(PictureRefusalText(NameInLayout(picture), PictureRefusal::NoSuchFile));
            continue;
        }
        // A carried picture gets an empty origin, since its unpacked file is gone after this call;
        // one found on disk remembers where it lies.
        const PictureOrigin origin = picture.carriedFile.isEmpty() ? PictureOrigin{found, 0} : PictureOrigin{};
        const ConvertedPicture converted = ConvertPictureFile(found, origin);
        if (!converted.picture && !converted.refusal)
            return;  // cancelled, or the window closed meanwhile
        // The test above has ruled out a result with neither picture nor refusal, so the refusal
        // can be dereferenced here.
        if (!converted.picture) {
            missing.append(PictureRefusalText(NameInLayout(picture), *converted.refusal));
            continue;
        }
        StoredPictureRef turned = converted.picture;
        // Each turn starts from the result of the one before, so quarterTurns of 3 makes three
        // calls. A failed turn gives null and ends the loop; zero keeps the converted picture as
        // it is.
        for (int turn = 0; turn < picture.quarterTurns && turned; ++turn)
            turned = TurnedPicture(this, Page.Pictures.get(), turned);
        if (!turned) {
            missing.append(PictureRefusalText(NameInLayout(picture), PictureRefusal::NotStored));
            continue;
        }
        opened.push_back({picture.slot, picture.paperInches, std::move(turned)});
    }
    // A layout that holds no pictures is no failure: it passes this test and replaces the page
    // with an empty one.
    if (opened.empty() && !reading.layout->pictures.empty()) {
        platform::ShowMessage(MissingPicturesText(path, missing, true), Caption, platform::MessageIcon::Warning,
                              platform::MessageButtons::Ok);
        return;
    }

    // In slot order, so that a higher slot lies on top, as it prints. The
    // page it replaces is one undo away.
    const PageChange change(*this);
    // Clearing comes after the PageChange, which has to see the old page, and before the loop,
    // which reads the preview scale then in force.
    ClearPageFor(*this, SettingsOfLayout(*reading.layout));
    for (OpenedPicture& picture : opened)
        PutPictureAt(*this, picture.slot, FrameFromPaper(picture.paperInches, Geometry.PreviewScale),
                     std::move(picture.picture));
    // -1 stands for no current picture; the call also refreshes the status line.
    MakeCurrent(-1);
    RecentLayouts = WithRecentLayout(RecentLayouts, path);
    ShowRecentLayouts();
    if (!missing.isEmpty())
        platform::ShowMessage(MissingPicturesText(path, missing, false), Caption, platform::MessageIcon::Warning,
                              platform::MessageButtons::Ok);
}

void TForm1::ShowRecentLayouts()
{
    if (!RecentLayouts1)
        return;
    // An item may be the one whose command is running now: it goes later.
    for (QAction* item : RecentLayouts1->actions()) {
        // The signal's lambda owns the path that a running OpenLayoutFile holds by reference, so
        // destroying the item at once would pull that path away. The loop runs over a copy of the
        // action list, which makes removal here harmless to it.
        RecentLayouts1->removeAction(item);
        item->deleteLater();
    }
    for (qsizetype index = 0; index < RecentLayouts.size(); ++index) {
        // A copy, not a reference into the list: OpenLayoutFile replaces RecentLayouts while it
        // still uses the path.
        const QString path = RecentLayouts.at(index);
        QAction* item = RecentLayouts1->addAction(RecentLayoutCaption(int(index) + 1, path));
        connect(item, &QAction::triggered, this, [this, path] { OpenLayoutFile(path); });
    }
    // With no recent layouts the submenu's own entry is disabled, so that no empty menu opens.
    RecentLayouts1->menuAction()->setEnabled(!RecentLayouts.isEmpty());
}
