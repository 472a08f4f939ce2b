// The main window: the page preview with its pictures, the toolbar and menus,
// and every command of the program. Each command is a handler named after the
// control that first carried it; the handlers live in the folder of their
// feature (page/, layouts/, undo/, sources/, output/, packages/, about/),
// one file per feature.
#pragma once

#include "page/ExactCoordinates.h"
#include "undo/PageHistory.h"
#include "page/SlotTable.h"

#include <QMainWindow>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QColor;
class QFrame;
class QImage;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QScrollArea;
class QSettings;
class QTimer;
class QToolButton;
class TRuler;
class TGraphPaper;
class TNumEdit;
class TTempFolder;
class TForm2;
class TAboutForm;
class PictureStore;
class PageRecovery;
struct ConvertedPicture;
struct PictureOrigin;
enum class PictureRefusal;
struct PageUndo;
struct PictureTemplate;
enum class PackageFill;
enum class PictureFit;
struct OpenedLayout;
class JobStrip;
class PrinterStateWatch;
namespace platform {
class JobQueue;
struct PrinterState;
}

// The name every title of the running main window begins with.
inline constexpr char WindowTitlePrefix[] = ".Zolleta";

// What a mouse gesture on a picture is doing.
enum DragModes { DragNone = 0, DragMove = 1, DragResize = 2 };

class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Life of the window (app/Unit1.cpp).
    // What comes once the window shows: the page a crashed run left is
    // offered back, then the pictures named on the command line are queued,
    // and the page is filled with the named picture package (if any) once
    // they have arrived.
    void StartWork(const QStringList& pictures, const QString& package = {});
    void HandOverRequest();
    void HandOverPictures(const QStringList& pictures);
    void FormClose();
    void SpeedButton4Click(QObject* Sender = nullptr);

    // Command map (app/CommandMap.cpp, keys in app/KeyDispatch.cpp).
    void CreateCommandMap();
    void File1Click(QObject* Sender = nullptr);
    void Brushwick1Click(QObject* Sender = nullptr);
    void PopupMenu2Popup(QObject* Sender = nullptr);
    void FormKeyDown(int Key, Qt::KeyboardModifiers Shift);
    void RunMenuShortcut(QAction* item, const std::vector<QAction*>& menus);

    // Settings (app/SettingsStore.cpp).
    void RestoreSettings();
    void StoreSettings();

    // Page preview, units and status line (page/PagePreview.cpp).
    void CreatePagePreview();
    void SpeedButton9Click(QObject* Sender = nullptr);
    void FitPageToPrinter();
    void SyncPrinterName();
    // The printer's state at the status line's right end
    // (app/PrinterStatusLine.cpp): the state of the queue followed, which
    // is the selected printer's.
    void CreatePrinterStateLabel();
    void FollowPrinterState(const QString& queue);
    void ShowPrinterState(const platform::PrinterState& state);
    // Fits the printer's state beside the status label's text; run
    // whenever either changes.
    void FitPrinterState();
    void UpdateStatus();

    // Image slots (page/ImageSlots.cpp).
    // Queues the picture file's conversion; it is placed when it arrives.
    void LoadImageFile(const QString& path);
    // Queues pictures given together (page/PictureBatch.cpp): one goes where
    // LoadImageFile puts it; several are laid out across the page as they
    // arrive, and those not placed are listed once the last has come.
    void LoadImageFiles(const QStringList& paths);
    // Queues the conversion of the picture file at path into the picture
    // store; then gets the picture, or the refusal, on the window's thread in
    // the order jobs were asked for. afterwards runs once the job has ended
    // however it ended (Cancel included). shownName names the picture in the
    // status line when the file's own name would mean nothing to the user.
    // frameSize gives the size the picture's frame will have, for a picture
    // of a given size (by default the first frame's): its screen copy is
    // scaled to it beside the reading, so that the window, which may place
    // many pictures at once, need not.
    void ReadPicture(const QString& path, const PictureOrigin& origin,
                     std::function<void(const ConvertedPicture&)> then, const QString& shownName = {},
                     std::function<void()> afterwards = {}, std::function<QSize(QSize)> frameSize = {});
    // Queues the conversion of a picture file that arrived in the picture
    // store from the clipboard, the scanner or the host; use gets the
    // picture, a refusal is told under shownName, and the file goes either
    // way.
    void ReadArrivedPicture(const QString& file, const QString& shownName,
                            std::function<void(const StoredPictureRef&)> use);
    // Places a converted picture as a new one, in frame when one is given,
    // or tells why not in the status line; the reason when it was not
    // placed (nothing when it was, or when its reading was cancelled).
    std::optional<PictureRefusal> PlaceConvertedPicture(const QString& path, const ConvertedPicture& converted,
                                                        std::optional<QRect> frame = std::nullopt);
    // Takes a picture file that only passes through (the scanner's, the
    // host's) into the picture store under a name of its own, where it
    // waits for its job; that name, or empty (told under shownName) when it
    // cannot.
    QString TakeIntoStore(const QString& file, const QString& shownName);
    void FreeSlot(int index);
    void ClearAllSlots();
    void SpeedButton6Click(QObject* Sender = nullptr);
    void Panel1Click(QObject* Sender = nullptr);
    void SendtoBack1Click(QObject* Sender = nullptr);

    // Mouse gestures on a picture (page/DirectManipulation.cpp).
    void Panel3MouseDown(SlotPicture* Sender, int X, int Y);
    void Panel3MouseMove(SlotPicture* Sender, int X, int Y);
    void Panel3MouseUp(SlotPicture* Sender);

    // Arrangement (page/Arrangement.cpp).
    void SpeedButton7Click(QObject* Sender = nullptr);
    void SnaptoGrid1Click(QObject* Sender = nullptr);
    void Alignallimageswithgrid1Click(QObject* Sender = nullptr);
    void Centreonpage1Click(QObject* Sender = nullptr);
    void Zoomtomaximumsize1Click(QObject* Sender = nullptr);
    void SpeedButton10Click(QObject* Sender = nullptr);

    // Exact coordinates editor (page/ExactCoordinates.cpp).
    void CreateExactCoordinatesEditor();
    void SpeedButton8Click(QObject* Sender = nullptr);
    void Button1Click(QObject* Sender = nullptr);
    void Button2Click(QObject* Sender = nullptr);
    void NumEdit3Change(QObject* Sender = nullptr);
    // Keeps an open editor on the current picture: filled again for another
    // one, closed when there is none.
    void FollowCurrentPictureWithEditor();
    // Hides the editor; the keyboard focus, when it was in the editor, goes
    // back to the page.
    void CloseExactCoordinatesEditor();
    // Whether widget lies inside the editor: its keys are the editor's own
    // and never reach the window's key map.
    bool EditorHolds(const QWidget* widget) const;
    // Return or Escape typed in the editor on the focused control.
    void EditorKeyDown(QWidget* focused, EditorKey role);

    // Clipboard, removal and bring to front (page/Clipboard.cpp).
    void Copyimagetoclipboard1Click(QObject* Sender = nullptr);
    void Cutimagetoclipboard1Click(QObject* Sender = nullptr);
    void loadclipClick(QObject* Sender = nullptr);
    // Places picture where the next pasted picture goes; false when the
    // page is full.
    bool PastePicture(const StoredPictureRef& picture);
    void SpeedButton5Click(QObject* Sender = nullptr);
    void BringtoFront1Click(QObject* Sender = nullptr);

    // Layout files (layouts/LayoutCommands.cpp).
    void SaveLayoutAs1Click(QObject* Sender = nullptr);
    void OpenLayout1Click(QObject* Sender = nullptr);
    // Queues the reading of the layout at path; its page replaces this one
    // when it has arrived.
    void OpenLayoutFile(const QString& path);
    void PlaceOpenedLayout(const QString& path, OpenedLayout& result);
    void ShowRecentLayouts();

    // Keeping the page for after a crash (layouts/Recovery.cpp).
    void StartPageRecovery();
    void OfferRecoveredPage();
    void KeepPageForRecovery();
    // Undo and redo of the page (undo/UndoCommands.cpp).
    void Undo1Click(QObject* Sender = nullptr);
    void Redo1Click(QObject* Sender = nullptr);

    // Image import (sources/ImageImport.cpp).
    void BuildOpenDialogFilter();
    void SpeedButton1Click(QObject* Sender = nullptr);
    void SelectTwainsource1Click(QObject* Sender = nullptr);
    void Acquireimage1Click(QObject* Sender = nullptr);

    // Host exchange (sources/HostExchange.cpp).
    void CreateHostExchangeTimers();
    void SpeedButton11Click(QObject* Sender = nullptr);
    void send1Click(QObject* Sender = nullptr);
    void repClick(QObject* Sender = nullptr);
    void Timer1Timer(QObject* Sender = nullptr);
    void Timer2Timer(QObject* Sender = nullptr);
    void SendExchangeFileToHost();
    // Puts picture where the current one is, as wide as it was; the
    // replaced picture goes to the clipboard.
    void ReplaceCurrentPicture(const StoredPictureRef& picture);

    // Picture packages (packages/PicturePackage.cpp).
    void PicturePackage1Click(QObject* Sender = nullptr);
    // Fills the page with the cells of layout on the printer's paper: with
    // the current picture in every cell (the page's other pictures go), or
    // with the placed pictures in slot order, one a cell (pictures left
    // over stay where they are); each fitted into its cell by fit. One
    // undo step. Why nothing was placed, or empty: placed, or queued behind
    // the turning of pictures that go into their cells turned.
    QString ApplyPicturePackage(const PictureTemplate& layout, PackageFill fill, PictureFit fit);
    // The template of that name (the program's or the user's) applied as
    // it is meant to be filled; a name that is none, or a template that
    // does not fit the paper, is told in a message.
    void ApplyPicturePackageNamed(const QString& name);

    // Printing (output/Printing.cpp).
    void SpeedButton2Click(QObject* Sender = nullptr);
    void SpeedButton3Click(QObject* Sender = nullptr);

    // Calibration of printed sizes (output/Calibration.cpp).
    void PrintCalibrationPage1Click(QObject* Sender = nullptr);
    void CalibratePrinter1Click(QObject* Sender = nullptr);

    // Page bitmap (output/PageBitmap.cpp).
    // Queues the page's rendering into the exchange file; then runs once it
    // is written whole (a failure is told, Cancel says nothing).
    void RenderPageBitmap(int OW, int OH, const QColor& PaperColour, std::function<void()> then = {});
    void SaveRenderedPage();
    void SavecurrentpageasBitmap1Click(QObject* Sender = nullptr);
    void SpeedButton12Click(QObject* Sender = nullptr);

    // About box and help (about/).
    void About1Click(QObject* Sender = nullptr);
    void Help1Click(QObject* Sender = nullptr);

    // Placing and selecting pictures (page/ImageSlots.cpp).
    // Creates a free slot's frame, picture and marker, shows the frame at the
    // given place on top of the others, showing the picture as view tells,
    // and counts the picture.
    void PutPictureInSlot(int index, StoredPictureRef picture, const QRect& frame, double widthToHeight,
                          double heightToWidth, const PictureView& view = {});
    // The same with the frame's place on paper, in micrometres
    // (page/PaperFrame.h), kept exactly.
    void PutPictureOnPaper(int index, StoredPictureRef picture, const QRect& paper, double widthToHeight,
                           double heightToWidth, const PictureView& view = {});
    // The same for a picture made in memory, which goes to the picture store
    // first; false when it cannot be stored.
    bool PutPictureInSlot(int index, const QImage& bitmap, const QRect& frame, double widthToHeight,
                          double heightToWidth, const PictureView& view = {});
    // Makes the page what page says: pictures that stay keep their widgets
    // and are given their frames and views, the others are freed or placed
    // again from their stored pictures; then the frames are stacked in order
    // and the current picture is set. Undo and redo walk the history with
    // it; inside a PageChange it lays out a whole page as one step (a
    // picture package).
    void RestorePage(const PageSnapshot& page);
    // Places picture in the slot a new picture goes to, in frame or else at
    // the first place and size, and makes it the current one; false when
    // every slot is in use.
    bool PlaceNewPicture(StoredPictureRef picture, std::optional<QRect> frame = std::nullopt);
    // Makes the picture in slot index the current one (-1: none).
    void MakeCurrent(int index);

    // Where the program's files lie (app/Unit1.cpp): the host bridges' folder,
    // the folder of the file shared with the host, the scratch bitmap. The
    // window finds them as it is built; a test points them elsewhere.
    void UseProgramFolder(const QString& folder);
    void UseExchangeFolder(const QString& folder);
    void UseScratchFile(const QString& file);

    // Marks the work of a command that may change the page, from
    // construction to destruction (undo/UndoCommands.cpp). Commands run by
    // other commands make no step of their own: the outermost change is the
    // step, recorded only when the page differs afterwards (a command that
    // did nothing, or a question answered No, leaves no step). Declared with
    // the window, so that every feature's commands mark their changes
    // without reaching into the undo folder.
    class PageChange {
    public:
        explicit PageChange(TForm1& form);
        // A change that joins the step of the run of the same kind before it.
        PageChange(TForm1& form, ChangeRun run);
        ~PageChange();
        PageChange(const PageChange&) = delete;
        PageChange& operator=(const PageChange&) = delete;

    private:
        TForm1& form_;
        std::optional<ChangeRun> run_;
        bool outermost_ = false;
    };

    // ---- The state of each feature, read through these calls ----

    // The printer's page and how the preview shows it (page/PagePreview.cpp).
    struct PageGeometryState {
        double PrinterDpiX = 0.0;
        double PrinterDpiY = 0.0;
        double PreviewScale = 40.0;
        double UnitFactor = 0.025;
        QString PrinterName;
        QStringList ListBox1;  // the installed printers' entries, never shown
    };
    // What a mouse gesture on a picture is doing (page/DirectManipulation.cpp).
    struct MouseGesture {
        int DragMode = DragNone;
        QPoint PressPoint;
    };
    // Dialog folders and filters, kept between uses and in the settings
    // (sources/ImageImport.cpp, output/PageBitmap.cpp).
    struct DialogMemory {
        QString OpenDialogFolder;
        QString OpenDialogFilter;
        QString SaveDialogFolder;
    };
    // Looking for the host's answer (sources/HostExchange.cpp).
    struct HostPolling {
        QTimer* Timer1 = nullptr;
        QTimer* Timer2 = nullptr;
        int PollCountdown = 0;
        QString RequestToken;  // the fetch the bridge answers; empty when unchecked
    };
    // Where the program's files lie.
    struct ProgramFiles {
        QString ProgramFolder;   // folder of the program file, ending in "/"
        QString ScratchFile;     // temporary folder + "zolt.bmp"
        QString ExchangeFolder;  // where the host bridges run, ending in "/"
        QString ExchangeFile;    // ExchangeFolder + "orvimg.bmp"
        TTempFolder* TempFolder1 = nullptr;
    };

    // The dialogs' folders and filter, as the settings restore them.
    void RememberDialogs(const DialogMemory& dialogs);

    const PagePictures& PageState() const { return Page; }
    const PageGeometryState& GeometryState() const { return Geometry; }
    const MouseGesture& GestureState() const { return Gesture; }
    const DialogMemory& DialogState() const { return Dialogs; }
    const HostPolling& PollState() const { return HostPoll; }
    const ProgramFiles& FileNames() const { return Files; }
    const QStringList& RecentLayoutList() const { return RecentLayouts; }
    const QSettings* Settings() const { return SettingsStore; }
    const PageUndo* UndoState() const { return History.get(); }
    const PageRecovery* RecoveryState() const { return Recovery.get(); }
    // The picture jobs that run beside the window.
    platform::JobQueue& Jobs() const { return *JobQueue1; }
    // A command that uses the whole page (printing, saving, sending) runs
    // once the pictures asked for before it have arrived: true when it was
    // queued to run then, false when it may run now.
    bool WaitForJobs(void (TForm1::*command)(QObject*));

    // ---- Controls ----

    // The send-page options dialog and the about box, the window's own,
    // made as it is built and hidden between uses.
    TForm2* Form2 = nullptr;
    TAboutForm* AboutForm = nullptr;

    // Menu bar and its items.
    QMenuBar* MainMenu1 = nullptr;
    QMenu* File1 = nullptr;
    QMenu* Brushwick1 = nullptr;
    QMenu* Images1 = nullptr;
    QMenu* AllImages1 = nullptr;
    QAction* loadclip1 = nullptr;
    QAction* send1 = nullptr;
    QAction* rep = nullptr;
    QAction* Help1 = nullptr;
    QMenu* RecentLayouts1 = nullptr;
    QAction* Undo1 = nullptr;
    QAction* Redo1 = nullptr;

    // Toolbar.
    QFrame* Panel2 = nullptr;
    std::array<QToolButton*, 13> SpeedButton{};  // SpeedButton[1] .. SpeedButton[12]
    QToolButton* SpeedButton7() const { return SpeedButton[7]; }  // grid on/off
    QToolButton* SpeedButton9() const { return SpeedButton[9]; }  // inches/mm

    // Context menus: on every picture, and on the page.
    QMenu* PopupMenu1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* loadclip = nullptr;

    // Page preview.
    QScrollArea* ScrollBox1 = nullptr;
    QWidget* ScrollContent = nullptr;
    TRuler* Ruler1 = nullptr;
    TRuler* Ruler2 = nullptr;
    QLabel* Label6 = nullptr;
    JobStrip* JobStrip1 = nullptr;  // stands in Label6's place while jobs run
    // The selected printer's state at the status line's right end: paused,
    // offline, a supply low; empty while all is well.
    QLabel* PrinterStateLabel = nullptr;
    PrinterStateWatch* PrinterWatch = nullptr;
    QFrame* Panel1 = nullptr;
    TGraphPaper* GraphPaper1 = nullptr;

    // Exact coordinates editor.
    QFrame* Panel3 = nullptr;
    TNumEdit* NumEdit1 = nullptr;
    TNumEdit* NumEdit2 = nullptr;
    TNumEdit* NumEdit3 = nullptr;
    TNumEdit* NumEdit4 = nullptr;
    QLabel* Label5 = nullptr;  // names the picture the editor shows
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Mouse gestures and the page's history (undo/UndoCommands.cpp).
    void BeginGesture();
    void EndGesture();
    void ForgetHistory();
    void UpdateUndoItems();
    void TravelInHistory(std::optional<PageSnapshot> (PageHistory::*direction)(PageSnapshot));
    // Fills the exact-coordinates editor for the picture in slot index
    // (page/ExactCoordinates.cpp).
    void ShowInEditor(int index);

    // Asking the host for its picture (sources/HostExchange.cpp).
    void StartHostPoll(QTimer* timer);
    void CountFailedLook(QTimer* timer);
    void EndHostPoll(QTimer* timer, const QString& reason);

    PagePictures Page;
    PageGeometryState Geometry;
    MouseGesture Gesture;
    DialogMemory Dialogs;
    HostPolling HostPoll;
    ProgramFiles Files;

    // The page's earlier states, for undo and redo.
    std::unique_ptr<PageUndo> History;
    // The picture the exact-coordinates editor was last filled for.
    EditedPicture EditorShows;
    // The page kept on disk as it changes, for the next start after a crash.
    std::unique_ptr<PageRecovery> Recovery;
    // The layouts last saved or opened, the newest first; in the settings.
    QStringList RecentLayouts;
    QSettings* SettingsStore = nullptr;

    platform::JobQueue* JobQueue1 = nullptr;

    // Graphics library scratch block handed to conversions; never read here.
    std::array<unsigned char, 1024> LibraryBuffer{};

    bool closed_ = false;
};
