#include "app/Unit1.h"

#include "about/aboutbox.h"
#include "app/PageAccessibility.h"
#include "app/PageDropTarget.h"
#include "controls/TempFolder.h"
#include "orvimg/orvimg.h"
#include "output/Unit2.h"
#include "layouts/PageRecovery.h"
#include "store/PictureStore.h"
#include "undo/UndoCommands.h"
#include "platform/PendingReplacements.h"
#include "platform/JobQueue.h"
#include "platform/MessageBox.h"
#include "platform/ScratchFolder.h"
#include "sources/HostExchange.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTimer>
#include <functional>

TForm1::TForm1(QWidget* parent) : QMainWindow(parent)
{
    Q_INIT_RESOURCE(zolleta);
    // A fixed single border: minimise, but neither maximise nor resize.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("Zolt"));
    resize(450, 435);
    Files.TempFolder1 = new TTempFolder(this);
    History = std::make_unique<PageUndo>();
    JobQueue1 = new platform::JobQueue(this);

    // 1. The controls.
    CreateCommandMap();
    CreatePagePreview();
    CreateExactCoordinatesEditor();
    CreateHostExchangeTimers();
    new PageDropTarget(*this);
    MakePageAccessible(*this);

    // 2. Where the program lies.
    UseProgramFolder(QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    Geometry.PrinterName.clear();

    // 3. The user's settings.
    RestoreSettings();

    // 4. No gesture under way.
    Gesture.DragMode = DragNone;
    Gesture.PressPoint = QPoint(0, 0);

    // 5. The scratch bitmap.
    // It lies in a folder of the user's own when one can be made.
    const QString privateFolder = platform::PrivateScratchFolder(Files.TempFolder1->Folder);
    UseScratchFile((privateFolder.isEmpty() ? Files.TempFolder1->Folder : privateFolder) + QStringLiteral("zolt.bmp"));

    // The file shared with the host: beside the program, unless the
    // program's folder is closed to us, as an installed copy's is.
    UseExchangeFolder(ExchangeFolderFor(Files.ProgramFolder, privateFolder));
    // This is the only copy running: whatever a killed run left half
    // written in these folders is no one's.
    for (const QString& folder : {QFileInfo(Files.ScratchFile).path(), Files.ExchangeFolder})
        platform::RemoveAbandonedPartialFiles(folder);
    // Beside the user's own files only what a note names goes.
    platform::RemoveAbandonedReplacements();

    // 6. An empty page, and where its pictures will lie.
    Page.Pictures = std::make_unique<PictureStore>();
    // The workers' temporary files lie beside the pictures, on disk, and go
    // with them.
    if (Page.Pictures->IsReady())
        _UseWorkFolder(QFile::encodeName(Page.Pictures->Folder()).constData());
    for (ImageSlot& slot : Page.SlotTable)
        slot.InUse = 0;
    Page.CurrentImage = -1;
    Page.ImageCount = 0;

    // 7. The open dialog's file types.
    BuildOpenDialogFilter();

    // 8. The display unit: page size, rulers, grid, title and status.
    SpeedButton9Click();

    // 9. The pictures named on the command line come once the window shows
    // (StartWork), so that it shows at once.

    // 10. Where the first pasted picture goes.
    Page.PasteFrame = QRect(30, 30, 150, 150);

    // The send-page options dialog and the about box belong to the window,
    // hidden between uses.
    Form2 = new TForm2(this);
    AboutForm = new TAboutForm(this);
}

TForm1::~TForm1()
{
    ForgetPageAccessibility(*this);
    // Running work uses the picture store, which goes with the window.
    JobQueue1->Shutdown();
    _UseWorkFolder(nullptr);
}

void TForm1::StartWork(const QStringList& pictures, const QString& package)
{
    // The page a run that did not close left, offered back before any new
    // picture joins it; from here on the page is kept as it changes.
    StartPageRecovery();
    LoadImageFiles(pictures);
    if (!package.isEmpty())
        Jobs().AddStep([this, package] { ApplyPicturePackageNamed(package); });
}

bool TForm1::WaitForJobs(void (TForm1::*command)(QObject*))
{
    if (Jobs().IsIdle() || Jobs().IsApplying())
        return false;
    Jobs().AddStep([this, command] { (this->*command)(nullptr); });
    return true;
}

void TForm1::UseProgramFolder(const QString& folder) { Files.ProgramFolder = folder; }

void TForm1::UseExchangeFolder(const QString& folder)
{
    Files.ExchangeFolder = folder;
    Files.ExchangeFile = folder + QLatin1String(ExchangeFileName);
}

void TForm1::UseScratchFile(const QString& file) { Files.ScratchFile = file; }

void TForm1::RememberDialogs(const DialogMemory& dialogs) { Dialogs = dialogs; }

// The second start has had its answer; now come forward.
static void ComeForward(TForm1& form)
{
    if (form.isMinimized())
        form.showNormal();
    form.raise();
    form.activateWindow();
}

void TForm1::HandOverRequest()
{
    // Fetch the host's picture as if the user had asked for it.
    ComeForward(*this);
    SpeedButton11Click();
}

void TForm1::HandOverPictures(const QStringList& pictures)
{
    // Queued behind whatever is being read: none is lost, and they come in
    // the order they were asked for.
    ComeForward(*this);
    LoadImageFiles(pictures);
}

void TForm1::SpeedButton4Click(QObject*)
{
    if (platform::ShowMessage(QStringLiteral("Exit Zolleta?"), QStringLiteral("Zolleta"),
                              platform::MessageIcon::Warning, platform::MessageButtons::OkCancel) ==
        platform::MessageAnswer::Ok)
        close();
}

void TForm1::FormClose()
{
    // Running work is killed and what it wrote removed before the page goes.
    Jobs().Shutdown();
    ForgetHistory();
    ClearAllSlots();
    // A run that closes leaves no page to bring back, nor the folder.
    if (Recovery)
        Recovery->RemoveFolder();
    StoreSettings();
    delete SettingsStore;
    SettingsStore = nullptr;
    QFile::remove(Files.ScratchFile);
    platform::RemovePrivateScratchFolder(QFileInfo(Files.ScratchFile).path());
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // However the window is closed, the close sequence runs once.
    if (!closed_) {
        closed_ = true;
        FormClose();
    }
    event->accept();
}
