// The main window's menus, toolbar and context menus, each trigger bound to
// its command, and the rules that enable menu items.
#include "app/KeyDispatch.h"
#include "app/Unit1.h"
#include "undo/UndoCommands.h"

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QToolButton>

namespace {

using Handler = void (TForm1::*)(QObject*);

// Asks the clipboard anew on each call, as other programs can change it at any time. No data at
// all counts as no bitmap.
bool ClipboardHoldsBitmap()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasImage();
}

// One row of the toolbar's table. The row's place in the table decides where the button stands;
// index only decides which SpeedButton slot and object name it gets, so rows can be moved without
// touching the code that uses SpeedButton.
struct ToolbarButton {
    int index;  // SpeedButton[index]
    const char* hint;
    Handler handler;
    // The base name of the picture in the toolbar resources, without folder, state or ".svg".
    const char* picture;
    // True for a button that latches. It also selects the icon with four pictures, so changing it
    // calls for other picture files.
    bool toggle;
};

// Left to right, 28 pixels apart.
constexpr ToolbarButton ToolbarButtons[] = {
    {11, "Load Image from Brushwick", &TForm1::SpeedButton11Click, "brushwick-load", false},
    {12, "Send page to Brushwick as image", &TForm1::SpeedButton12Click, "brushwick-send", false},
    {1, "Load Image", &TForm1::SpeedButton1Click, "open", false},
    {2, "Print", &TForm1::SpeedButton2Click, "print", false},
    {3, "Printer Setup", &TForm1::SpeedButton3Click, "printer-setup", false},
    {4, "Exit without printing", &TForm1::SpeedButton4Click, "exit", false},
    {5, "Cut current Image", &TForm1::SpeedButton5Click, "cut", false},
    {6, "Delete all Images", &TForm1::SpeedButton6Click, "delete-all", false},
    {10, "Rotate Image 90deg", &TForm1::SpeedButton10Click, "rotate", false},
    {7, "Grid on/off", &TForm1::SpeedButton7Click, "grid", true},
    {9, "Inches/MM", &TForm1::SpeedButton9Click, "units", true},
    {8, "Type in Dimensions", &TForm1::SpeedButton8Click, "dimensions", false},
};

// The twelve buttons together take 12 × 28 = 336 pixels.
constexpr int ButtonWidth = 28;
constexpr int ButtonHeight = 24;

// A push button has one picture; a toggle has its own for up and down, and
// a greyed one of each for the disabled state.
QIcon ToolbarIcon(const char* picture, bool toggle)
{
    // "open" becomes ":/toolbar/open.svg", while the toggle "grid" becomes ":/toolbar/grid-up.svg"
    // and its three companions.
    const QString base = QStringLiteral(":/toolbar/") + QLatin1String(picture);
    QIcon icon;
    if (!toggle) {
        icon.addFile(base + QStringLiteral(".svg"));
        return icon;
    }
    // Off is the released button and On the latched one; Qt picks the file from the button's
    // checked and enabled state, so no command has to change the icon.
    icon.addFile(base + QStringLiteral("-up.svg"), QSize(), QIcon::Normal, QIcon::Off);
    icon.addFile(base + QStringLiteral("-down.svg"), QSize(), QIcon::Normal, QIcon::On);
    icon.addFile(base + QStringLiteral("-up-disabled.svg"), QSize(), QIcon::Disabled, QIcon::Off);
    icon.addFile(base + QStringLiteral("-down-disabled.svg"), QSize(), QIcon::Disabled, QIcon::On);
    return icon;
}

// Builds menus item by item, binding each item to its command.
class MenuBuilder {
public:
    explicit MenuBuilder(TForm1* form) : form_(form) {}

    // Adds one item at the end of the menu, so the order of the calls is the order on the screen.
    // The menu owns the action; the returned pointer is for callers that switch the item on and
    // off, hide it or give it more keys later.
    QAction* Item(QMenu* menu, const char* name, const QString& caption, Handler handler,
                  QKeySequence shortcut = {})
    {
        QAction* action = menu->addAction(caption);
        Bind(action, name, handler, shortcut);
        return action;
    }

    void Separator(QMenu* menu, const char* name)
    {
        menu->addSeparator()->setObjectName(QLatin1String(name));
    }

    // Kept apart from Item for an action that was not made in a QMenu, as Help in the menu bar.
    void Bind(QAction* action, const char* name, Handler handler, QKeySequence shortcut = {})
    {
        action->setObjectName(QLatin1String(name));
        if (!shortcut.isEmpty()) {
            // Shown in the menu; the key itself is dispatched by the window,
            // so Qt must never fire it on its own.
            action->setShortcut(shortcut);
            // An action starts with the window-wide context, under which Qt would run the command
            // for a key pressed anywhere in the window, besides the window's own dispatching.
            action->setShortcutContext(Qt::WidgetShortcut);
        }
        // The lambda holds a copy of the pointer instead of the builder, which is a local of
        // CreateCommandMap and long gone when an item is chosen. The form is also the connection's
        // context, so the connection ends with it.
        TForm1* form = form_;
        QObject::connect(action, &QAction::triggered, form,
                         [form, action, handler] { (form->*handler)(action); });
    }

private:
    TForm1* form_;
};

// Gives the menu and the action that opens it the same object name. A search by name therefore has
// to state which type it wants, QMenu or QAction.
QMenu* NamedMenu(QMenu* menu, const char* name)
{
    menu->setObjectName(QLatin1String(name));
    menu->menuAction()->setObjectName(QLatin1String(name));
    return menu;
}

}  // namespace

// Builds the menu bar, the two context menus and the toolbar, and makes the key dispatcher last,
// when the actions and their shortcuts are in place. It keeps as members the items whose state
// changes later. It must run only once for a window: a second run would add every menu to the same
// menu bar again.
void TForm1::CreateCommandMap()
{
    // The window's text is 8 point, which lets the menu bar fit over the
    // narrowest page.
    QFont small = font();
    small.setPointSize(8);
    setFont(small);

    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MenuBuilder build(this);
    // A bare key and the same key with Ctrl are separate commands: O loads a picture and Ctrl+O
    // opens a layout, S sets up the printer and Ctrl+S saves the page, Z rotates and Ctrl+Z
    // undoes. Swapping key and ctrl in a line below would thus give two commands the same key.
    const auto key = [](QKeyCombination combination) { return QKeySequence(combination); };
    const auto ctrl = [](Qt::Key pressed) { return QKeySequence(Qt::CTRL | pressed); };

    File1 = NamedMenu(MainMenu1->addMenu(QStringLiteral("&File  ")), "File1");
    // Undo and redo head the File menu in a group of their own: the menu bar
    // has no room for another menu over the narrowest page, and the other
    // items keep their order.
    Undo1 = build.Item(File1, "Undo1", QStringLiteral("&Undo"), &TForm1::Undo1Click, ctrl(Qt::Key_Z));
    Redo1 = build.Item(File1, "Redo1", QStringLiteral("&Redo"), &TForm1::Redo1Click,
                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    // setShortcuts replaces the whole list, so the key set by Item has to be named again. It stays
    // first because the menu shows the first one.
    Redo1->setShortcuts({Redo1->shortcut(), ctrl(Qt::Key_Y)});
    UpdateUndoItems();
    build.Separator(File1, "N13");
    build.Item(File1, "LoadImage1", QStringLiteral("&Load Image from File"),
               &TForm1::SpeedButton1Click, key(Qt::Key_O));
    // Kept as a member because File1Click greys it when the clipboard holds no picture.
    loadclip1 = build.Item(File1, "loadclip1", QStringLiteral("Load Image from &clipboard"),
                           &TForm1::loadclipClick, ctrl(Qt::Key_V));
    build.Separator(File1, "N10");
    build.Item(File1, "SavecurrentpageasBitmap1", QStringLiteral("Save current page as &Bitmap"),
               &TForm1::SavecurrentpageasBitmap1Click, ctrl(Qt::Key_S));
    QMenu* twain = NamedMenu(File1->addMenu(QStringLiteral("&Twain")), "Twain1");
    build.Item(twain, "SelectTwainsource1", QStringLiteral("&Select Twain source"),
               &TForm1::SelectTwainsource1Click);
    build.Item(twain, "Acquireimage1", QStringLiteral("&Acquire image"),
               &TForm1::Acquireimage1Click);
    // Layouts: a group of their own, so that the items above and below keep
    // their order; their shortcuts are keys no other command has.
    build.Separator(File1, "N12");
    build.Item(File1, "OpenLayout1", QStringLiteral("&Open layout…"), &TForm1::OpenLayout1Click,
               ctrl(Qt::Key_O));
    // Only the empty submenu is made here; unlike its neighbours it gets no items in this method.
    RecentLayouts1 = NamedMenu(File1->addMenu(QStringLiteral("Open rec&ent layout")), "RecentLayouts1");
    build.Item(File1, "SaveLayoutAs1", QStringLiteral("&Save layout as…"), &TForm1::SaveLayoutAs1Click,
               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    build.Separator(File1, "N5");
    build.Item(File1, "Printersetup1", QStringLiteral("Pri&nter setup"),
               &TForm1::SpeedButton3Click, key(Qt::Key_S));
    build.Item(File1, "Print1", QStringLiteral("&Print"), &TForm1::SpeedButton2Click,
               key(Qt::Key_P));
    build.Item(File1, "PrintCalibrationPage1", QStringLiteral("Print Calibration Pa&ge…"),
               &TForm1::PrintCalibrationPage1Click);
    build.Item(File1, "CalibratePrinter1", QStringLiteral("Cal&ibrate Printer…"),
               &TForm1::CalibratePrinter1Click);
    build.Separator(File1, "N6");
    build.Item(File1, "About1", QStringLiteral("&About"), &TForm1::About1Click);
    build.Separator(File1, "N11");
    build.Item(File1, "Exit1", QStringLiteral("E&xit"), &TForm1::SpeedButton4Click);
    // aboutToShow comes before the menu appears, so the items are right each time it opens.
    // Between openings they keep their last state, which says nothing about what the clipboard
    // holds by then.
    connect(File1, &QMenu::aboutToShow, this, [this] { File1Click(File1); });

    Brushwick1 = NamedMenu(MainMenu1->addMenu(QStringLiteral("&Brushwick  ")), "Brushwick1");
    build.Item(Brushwick1, "LoadbufferfromBrushwick1", QStringLiteral("&Load buffer from Brushwick"),
               &TForm1::SpeedButton11Click, key(Qt::Key_L));
    build.Item(Brushwick1, "SendPagetoBrushwickasImage1",
               QStringLiteral("Send &Page to Brushwick as Image"), &TForm1::SpeedButton12Click,
               key(Qt::Key_D));
    // This item and the next work on the current picture; both are kept as members so that
    // Brushwick1Click can grey them when there is none.
    send1 = build.Item(Brushwick1, "send1",
                       QStringLiteral("Send current image to Brushwick for &editing"),
                       &TForm1::send1Click, key(Qt::Key_E));
    rep = build.Item(Brushwick1, "rep", QStringLiteral("&Replace current image with Brushwick buffer"),
                     &TForm1::repClick, key(Qt::Key_R));
    connect(Brushwick1, &QMenu::aboutToShow, this, [this] { Brushwick1Click(Brushwick1); });

    Images1 = NamedMenu(MainMenu1->addMenu(QStringLiteral("&Current Image  ")), "Images1");
    // Hidden, yet still named and bound, so it can be found by its name. Its twin in the picture
    // menu is hidden as well.
    build.Item(Images1, "Sendtoback2", QStringLiteral("Send to &back"), &TForm1::SendtoBack1Click)
        ->setVisible(false);
    build.Item(Images1, "Copytoclipboard1", QStringLiteral("&Copy to clipboard "),
               &TForm1::Copyimagetoclipboard1Click, ctrl(Qt::Key_C));
    build.Item(Images1, "CuttoclipboardCtrlX1", QStringLiteral("C&ut to clipboard"),
               &TForm1::Cutimagetoclipboard1Click, ctrl(Qt::Key_X));
    build.Separator(Images1, "N9");
    build.Item(Images1, "Bringtofront2", QStringLiteral("Bring to &front"),
               &TForm1::BringtoFront1Click, key(Qt::Key_F));
    build.Item(Images1, "Enterexactcoordinates1", QStringLiteral("&Type exact coordinates"),
               &TForm1::SpeedButton8Click, key(Qt::Key_T));
    // Commands offered in two menus have two actions with names of their own, here
    // Rotate90degrees2 and in the picture menu Rotate90degrees1, that share one handler. A change
    // to the handler reaches both menus and the toolbar.
    build.Item(Images1, "Rotate90degrees2", QStringLiteral("&Rotate 90 degrees "),
               &TForm1::SpeedButton10Click, key(Qt::Key_Z));
    build.Item(Images1, "AligncurrentImagetogrid1", QStringLiteral("&Align to grid"),
               &TForm1::SnaptoGrid1Click, key(Qt::Key_A));
    build.Item(Images1, "Zoomtomaximumsize2", QStringLiteral("&Zoom to Maximum size "),
               &TForm1::Zoomtomaximumsize1Click, key(Qt::Key_M));
    build.Item(Images1, "CentreonPage2", QStringLiteral("Ce&ntre on Page"),
               &TForm1::Centreonpage1Click, key(Qt::Key_C));
    build.Separator(Images1, "N7");
    // The same handler as the toolbar's "Cut current Image". The cut that goes through the
    // clipboard is a different one, Cutimagetoclipboard1Click.
    build.Item(Images1, "DeletecurrentImage1", QStringLiteral("&Delete"),
               &TForm1::SpeedButton5Click, key(Qt::Key_Delete));

    AllImages1 = NamedMenu(MainMenu1->addMenu(QStringLiteral("&All Images  ")), "AllImages1");
    // Ctrl widens a key from the current picture to all of them: A aligns one and Ctrl+A all, and
    // Delete and Ctrl+Delete follow the same pattern.
    build.Item(AllImages1, "Aligntogrid1", QStringLiteral("&Align to grid"),
               &TForm1::Alignallimageswithgrid1Click, ctrl(Qt::Key_A));
    build.Separator(AllImages1, "N8");
    build.Item(AllImages1, "DeleteAllImages2", QStringLiteral("&Delete"),
               &TForm1::SpeedButton6Click, ctrl(Qt::Key_Delete));
    build.Separator(AllImages1, "N15");
    build.Item(AllImages1, "PicturePackage1", QStringLiteral("&Picture package…"),
               &TForm1::PicturePackage1Click);

    // An action right in the menu bar, with no menu below it, so a click runs the command at once.
    Help1 = MainMenu1->addAction(QStringLiteral("&Help"));
    build.Bind(Help1, "Help1", &TForm1::Help1Click);

    // The picture menu: it acts on the picture the right press has just
    // made current.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // The items of both context menus carry no shortcuts; where a command has a key, its item in
    // the menu bar shows it.
    build.Item(PopupMenu1, "SendtoBack1", QStringLiteral("Send to Back"),
               &TForm1::SendtoBack1Click)
        ->setVisible(false);
    build.Item(PopupMenu1, "Copyimagetoclipboard1", QStringLiteral("Copy image to clipboard"),
               &TForm1::Copyimagetoclipboard1Click);
    build.Item(PopupMenu1, "Cutimagetoclipboard1", QStringLiteral("Cut image to clipboard "),
               &TForm1::Cutimagetoclipboard1Click);
    build.Separator(PopupMenu1, "N1");
    build.Item(PopupMenu1, "BringtoFront1", QStringLiteral("Bring to Front"),
               &TForm1::BringtoFront1Click);
    build.Item(PopupMenu1, "Typeexactcoordinates1", QStringLiteral("Type exact coordinates"),
               &TForm1::SpeedButton8Click);
    build.Item(PopupMenu1, "Rotate90degrees1", QStringLiteral("Rotate 90 degrees"),
               &TForm1::SpeedButton10Click);
    build.Item(PopupMenu1, "SnaptoGrid1", QStringLiteral("Align with Grid"),
               &TForm1::SnaptoGrid1Click);
    build.Item(PopupMenu1, "Zoomtomaximumsize1", QStringLiteral("Zoom to maximum size"),
               &TForm1::Zoomtomaximumsize1Click);
    build.Item(PopupMenu1, "Centreonpage1", QStringLiteral("Centre on page"),
               &TForm1::Centreonpage1Click);
    build.Separator(PopupMenu1, "N2");
    build.Item(PopupMenu1, "Deletethisimage1", QStringLiteral("Delete this image"),
               &TForm1::SpeedButton5Click);

    // The page menu, on the page and the grid over it.
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    // A second action beside loadclip1 for the same command. Each is greyed by the handler of its
    // own menu, so a new rule for one has to be added to the other.
    loadclip = build.Item(PopupMenu2, "loadclip", QStringLiteral("Load image from Clipboard"),
                          &TForm1::loadclipClick);
    build.Item(PopupMenu2, "Alignallimageswithgrid1", QStringLiteral("Align all images with grid"),
               &TForm1::Alignallimageswithgrid1Click);
    build.Separator(PopupMenu2, "N3");
    build.Item(PopupMenu2, "DeleteAllImages1", QStringLiteral("Delete All Images"),
               &TForm1::SpeedButton6Click);
    build.Separator(PopupMenu2, "N4");
    build.Item(PopupMenu2, "ExitProgram1", QStringLiteral("Exit Program"),
               &TForm1::SpeedButton4Click);
    build.Separator(PopupMenu2, "N16");
    build.Item(PopupMenu2, "PicturePackage2", QStringLiteral("Picture package…"),
               &TForm1::PicturePackage1Click);
    connect(PopupMenu2, &QMenu::aboutToShow, this, [this] { PopupMenu2Popup(PopupMenu2); });

    // The toolbar; the page preview lays it out above the page.
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The left edge of the next button, moved on by one button width in each round: 0, 28, 56 and
    // so on up to 308 for the twelfth.
    int x = 0;
    for (const ToolbarButton& entry : ToolbarButtons) {
        auto* button = new QToolButton(Panel2);
        button->setObjectName(QStringLiteral("SpeedButton%1").arg(entry.index));
        button->setGeometry(x, 0, ButtonWidth, ButtonHeight);
        button->setToolTip(QLatin1String(entry.hint));
        // A screen reader names a button by its hint: it has no caption.
        button->setAccessibleName(QLatin1String(entry.hint));
        button->setIcon(ToolbarIcon(entry.picture, entry.toggle));
        button->setIconSize(QSize(16, 16));
        // A click on the toolbar must leave the keyboard focus where it was, or the next key would
        // go to the button.
        button->setFocusPolicy(Qt::NoFocus);
        // A latching button flips first; its command then reads the new state.
        button->setCheckable(entry.toggle);
        const Handler handler = entry.handler;
        // clicked comes only from the user's press, not from setChecked, so code can set a toggle
        // to match the program's state without running its command. The button is passed along as
        // the sender.
        connect(button, &QToolButton::clicked, this,
                [this, button, handler] { (this->*handler)(button); });
        // The table uses each index from 1 to 12 once, so the array needs thirteen places and
        // place 0 is not set here. SpeedButton[11] is the leftmost button.
        SpeedButton[entry.index] = button;
        x += ButtonWidth;
    }

    // Comes after all the items above, since the keys shown in the menus are dispatched by the
    // window and not by Qt.
    new KeyDispatcher(this);
}

// A picture copied while the menu is already open does not wake the item until the menu is opened
// again.
void TForm1::File1Click(QObject*) { loadclip1->setEnabled(ClipboardHoldsBitmap()); }

void TForm1::Brushwick1Click(QObject*)
{
    // Only -1 stands for no current picture; 0 is a valid value and enables both items.
    const bool current = Page.CurrentImage != -1;
    send1->setEnabled(current);
    rep->setEnabled(current);
}

// Does for the page menu what File1Click does for the File menu, on that menu's own item.
void TForm1::PopupMenu2Popup(QObject*) { loadclip->setEnabled(ClipboardHoldsBitmap()); }
