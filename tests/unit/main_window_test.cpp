// The main window's page preview, units, status line and settings, on a
// real window with a printer of 8 x 10.6 inches at 300 dpi.
#include "main_window_fixture.h"

#include "page/ImageSlots.h"
#include "app/SettingsStore.h"
#include "controls/graphp.h"
#include "controls/ruler.h"
#include "page/PreviewEvents.h"
#include "page/SlotWidgets.h"
#include "platform/PrintDialogs.h"
#include "platform/PrinterChanges.h"
#include "tests/support/PlatformDoubles.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

using MainWindow = MainWindowFixture;

// Both rulers must agree, whatever the unit. Tick spacing times big ticks gives a whole unit in
// preview pixels: 5 x 8 = 40 for an inch at scale 40, and 4 x 5 = 20 for a centimetre at 2 pixels
// per millimetre.
void ExpectRulers(const TForm1& form, int tickSpacing, int midTicks, int midSize, int bigTicks)
{
    for (const TRuler* ruler : {form.Ruler1, form.Ruler2}) {
        EXPECT_EQ(ruler->TickSpacing(), tickSpacing);
        EXPECT_EQ(ruler->MidTicks(), midTicks);
        EXPECT_EQ(ruler->MidSize(), midSize);
        EXPECT_EQ(ruler->BigTicks(), bigTicks);
    }
}

// With no settings file yet, the window must come up from defaults alone. The expected sizes
// follow from the fixture's page: 8 x 10.6 inches at 40 preview pixels per inch is 320 x 424.
TEST_F(MainWindow, FirstStartShowsInchesTheGridAndThePrinter)
{
    TForm1& form = Start();
    EXPECT_EQ(form.windowTitle(), QStringLiteral(".Zolleta : 300x300 dpi "));
    EXPECT_EQ(form.Label6->text(), QStringLiteral("Office Laser"));
    EXPECT_FALSE(form.SpeedButton9()->isChecked());
    EXPECT_TRUE(form.SpeedButton7()->isChecked());
    EXPECT_FALSE(form.GraphPaper1->isHidden());
    EXPECT_EQ(form.GeometryState().PreviewScale, 40.0);
    // The unit factor turns preview pixels into the unit shown: 1 / 40 = 0.025 inch per pixel.
    EXPECT_EQ(form.GeometryState().UnitFactor, 0.025);
    ExpectRulers(form, 5, 4, 8, 8);
    EXPECT_EQ(form.GraphPaper1->TickSpacing(), 40);
    EXPECT_EQ(form.GraphPaper1->MidSpacing(), 10);
    EXPECT_FALSE(form.Images1->menuAction()->isEnabled());
    EXPECT_FALSE(form.AllImages1->menuAction()->isEnabled());

    // The page with rulers, an equal margin right and below, and the toolbar.
    EXPECT_EQ(form.Panel1->size(), QSize(320, 424));
    EXPECT_EQ(form.Panel1->pos(), QPoint(20, 20));
    EXPECT_EQ(form.GraphPaper1->geometry(), QRect(0, 0, 320, 424));
    // Width is 20 + 320 + 20 = 360. Height is 20 + 424 + 20 for the page and its margins, plus the
    // 25 of the toolbar panel: 489.
    EXPECT_EQ(form.centralWidget()->size(), QSize(360, 489));
    EXPECT_EQ(form.Panel2->height(), 25);
    EXPECT_EQ(form.Label6->height(), 17);
    EXPECT_EQ(form.pos(), QPoint(20, 10));
    // Equal minimum and maximum sizes mean that the user cannot resize the window, so the program
    // alone decides when it has to be cut and scrolled.
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_EQ(form.ScrollBox1->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(form.ScrollBox1->horizontalScrollBar()->maximum(), 0);
}

// The same page fits the screen in inches but not in millimetres, so one click on the unit button
// takes the window from unscrolled to scrolled.
TEST_F(MainWindow, MillimetresPageTallerThanTheScreenScrolls)
{
    // The page has to be set before Start, which builds the form that is measured here.
    printer.SetPageSizePixels(QSize(2400, 4800));  // 8 x 16 inches
    TForm1& form = Start();
    const QRect screen = form.screen()->geometry();
    // A precondition on the test screen, not on the program: 640 of page, 65 of margins and
    // toolbar (20 + 20 + 25) and the menu bar must fit. If they did not, the window would already
    // be cut in inches and the later checks would prove nothing.
    ASSERT_LT(640 + 65 + form.menuBar()->height(), screen.height() - 32);
    EXPECT_EQ(form.Panel1->size(), QSize(320, 640));
    EXPECT_EQ(form.pos(), QPoint(20, 10));

    form.SpeedButton9()->click();
    // Pending layout and resize events have to run before sizes, position and scroll bar ranges
    // are read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.SpeedButton9()->isChecked());
    EXPECT_EQ(form.GeometryState().PreviewScale, 50.8);
    EXPECT_EQ(form.GeometryState().UnitFactor, 0.5);
    ExpectRulers(form, 4, 4, 4, 5);
    // Fractions are dropped: 8 x 50.8 = 406.4 gives 406, and 16 x 50.8 = 812.8 gives 812, not 813.
    EXPECT_EQ(form.Panel1->size(), QSize(406, 812));
    EXPECT_EQ(form.centralWidget()->width(), 446);

    // The window is cut to the screen less 32 at top 4, and the page scrolls.
    ASSERT_GT(812 + 65, screen.height() - 32);
    EXPECT_EQ(form.frameGeometry().height(), screen.height() - 32);
    EXPECT_EQ(form.pos(), QPoint(20, 4));
    EXPECT_GT(form.ScrollBox1->verticalScrollBar()->maximum(), 0);
    // Only the height is short of room; 446 is still the full 406 plus two margins of 20, so
    // nothing may scroll sideways.
    EXPECT_EQ(form.ScrollBox1->horizontalScrollBar()->maximum(), 0);
}

// Every frame keeps its place on paper exactly: the other unit shows it
// at its nearest preview pixels, and switching back and forth many times
// brings back the very same frames.
TEST_F(MainWindow, UnitSwitchKeepsEveryFrameOnPaper)
{
    // Two slots are used, the second far up the table and partly off the page, because negative
    // positions round differently from positive ones.
    TForm1& form = Start();
    const ImageSlot& first = PlaceFrame(0, QRect(30, 30, 150, 150));
    const ImageSlot& far = PlaceFrame(40, QRect(-10, -20, 150, 100));
    // These are copies, while first and far are references into the slot table that show each
    // change, so the last checks compare old with new.
    const QRect firstOnPaper = first.Paper;
    const QRect farOnPaper = far.Paper;
    // Paper is kept in thousandths of a millimetre: -10 pixels / 40 = -0.25 inch = -6.35 mm,
    // stored as -6350, and 150 pixels are 3.75 inches, stored as 95250.
    ASSERT_EQ(farOnPaper, QRect(-6'350, -12'700, 95'250, 63'500));

    form.SpeedButton9()->click();
    // 30 pixels become 0.75 x 50.8 = 38.1, shown as 38, and 150 become 190.5, shown as 191.
    // Converting back from these rounded pixels would drift, so the paper rectangle has to stay
    // the source.
    EXPECT_EQ(first.Frame->geometry(), QRect(38, 38, 191, 191));
    // -12.7 and -25.4 preview pixels of 0.5 mm, 190.5 and 127.
    EXPECT_EQ(far.Frame->geometry(), QRect(-13, -25, 191, 127));

    // Nine more clicks after the first make ten, an even number, so the form ends in inches again.
    for (int switches = 0; switches < 9; ++switches)
        form.SpeedButton9()->click();
    EXPECT_EQ(first.Frame->geometry(), QRect(30, 30, 150, 150));
    EXPECT_EQ(far.Frame->geometry(), QRect(-10, -20, 150, 100));
    EXPECT_EQ(first.Paper, firstOnPaper);
    EXPECT_EQ(far.Paper, farOnPaper);
}

// The title and the status line show the same measurements, but only the status line adds the
// resolution, and only inches are given three decimals.
TEST_F(MainWindow, StatusOfTheCurrentPictureInBothUnits)
{
    TForm1& form = Start();
    PlaceFrame(0, QRect(20, 10, 300, 200), 1.5);
    MakeCurrent(0);
    // At 40 pixels per inch the frame of 300 x 200 at 20, 10 is 7.5 x 5 inches at 0.5, 0.25.
    EXPECT_EQ(form.windowTitle(),
              QStringLiteral(".Zolleta Image 1: 7.500 x 5.000  (x=0.500  y=0.250) Inches"));
    // A picture of 4 x 4 pixels over 7.5 x 5 inches.
    EXPECT_EQ(form.Label6->text(), QStringLiteral("7.500 x 5.000  (x=0.500  y=0.250) Inches  1 ppi"));
    EXPECT_TRUE(form.Images1->menuAction()->isEnabled());
    EXPECT_TRUE(form.AllImages1->menuAction()->isEnabled());

    // The frame keeps its size on paper: 381 x 254 at 25, 13 preview pixels.
    form.SpeedButton9()->click();
    // The position is read from the whole preview pixels, not from paper: 0.5 inch is 12.7 mm, but
    // the frame stands at pixel 25, and 25 x 0.5 = 12.5.
    EXPECT_EQ(form.windowTitle(),
              QStringLiteral(".Zolleta Image 1: 190.5 x 127.0  (x=12.5  y=6.5) mm"));
    EXPECT_EQ(form.Label6->text(), QStringLiteral("190.5 x 127.0  (x=12.5  y=6.5) mm  1 ppi"));

    // Index -1 means no current picture. The menu for a single image goes grey, while the one for
    // all images stays on because slot 0 is still filled.
    MakeCurrent(-1);
    EXPECT_EQ(form.windowTitle(), QStringLiteral(".Zolleta : 300x300 dpi "));
    EXPECT_FALSE(form.Images1->menuAction()->isEnabled());
    EXPECT_TRUE(form.AllImages1->menuAction()->isEnabled());
}

// The effective resolution is picture pixels per inch of paper, so it changes with the frame and
// not with the picture. The cases here place the limit for coarse somewhere between 120 and 239
// ppi.
TEST_F(MainWindow, EffectiveResolutionOnTheStatusLineAndABadgeOnCoarsePictures)
{
    TForm1& form = Start();
    QImage photo(1200, 900, QImage::Format_RGB32);
    photo.fill(Qt::gray);
    // 4 x 3 inches of paper: 300 ppi.
    ASSERT_TRUE(form.PutPictureInSlot(0, photo, QRect(20, 10, 160, 120), 4.0 / 3.0, 0.75));
    // The same photo at 400 pixels wide covers 10 inches, and 1200 / 10 = 120.
    ASSERT_TRUE(form.PutPictureInSlot(1, photo, QRect(20, 200, 400, 300), 4.0 / 3.0, 0.75));
    const ImageSlot& sharp = form.PageState().SlotTable[0];
    const ImageSlot& coarse = form.PageState().SlotTable[1];
    MakeCurrent(0);
    EXPECT_TRUE(form.Label6->text().endsWith(QStringLiteral("Inches  300 ppi"))) << form.Label6->text().toStdString();
    // Coarseness belongs to each picture, whether current or not: slot 1 is already marked while
    // slot 0 is the current one.
    EXPECT_FALSE(sharp.Picture->Coarse());
    // 10 x 7.5 inches: 120 ppi.
    EXPECT_TRUE(coarse.Picture->Coarse());

    // The badge follows a resize: 5 x 3.75 inches is 240 ppi.
    MakeCurrent(1);
    EXPECT_TRUE(form.Label6->text().endsWith(QStringLiteral("  120 ppi"))) << form.Label6->text().toStdString();
    const CoarseBadge* badge = coarse.Picture->findChild<CoarseBadge*>();
    // The badge is dereferenced below, so a missing one has to end the test here.
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->geometry(), CoarseBadgeRect(QSize(400, 300)));
    // SetFrameOf only writes the slot's frame and its place on paper, so UpdateStatus follows
    // before the badge and the text are checked.
    SetFrameOf(form, coarse, QRect(coarse.Frame->pos(), QSize(200, 150)));
    form.UpdateStatus();
    EXPECT_EQ(badge->geometry(), CoarseBadgeRect(QSize(200, 150)));
    EXPECT_FALSE(coarse.Picture->Coarse());
    EXPECT_TRUE(form.Label6->text().endsWith(QStringLiteral("  240 ppi"))) << form.Label6->text().toStdString();
    // In millimetres the page is drawn larger and the frame carried over
    // rounds down to 95.5 mm: 900 pixels over 3.76 inches.
    form.SpeedButton9()->click();
    // The width is still 254 pixels, 127 mm or 5 inches, which gives 240. The height of 191 pixels
    // gives 900 / 3.76 = 239.4, and that is the figure shown.
    EXPECT_TRUE(form.Label6->text().endsWith(QStringLiteral("  239 ppi"))) << form.Label6->text().toStdString();
    EXPECT_FALSE(coarse.Picture->Coarse());
}

// Printer options are held by the printer object but stored by the form, so they must get into the
// file on closing and back out of it on starting.
TEST_F(MainWindow, TheChosenResolutionSharpeningAndCutMarksAreKeptAcrossRuns)
{
    printer.SetPrinters({QStringLiteral("Photo"), QStringLiteral("Laser")});
    printer.SetResolutions({300, 600, 720}, 600);
    Start();
    printer.SetResolution(720);
    printer.SetOutputSharpening(platform::Sharpening::High);
    printer.SetCutMarks(true);
    // Closing writes the settings, so the file is read only after this.
    Close();
    // The resolution is stored under the name of its printer, so each printer can have its own.
    // The doubled backslash is a single one in the file.
    EXPECT_TRUE(ReadSettings().contains("PrinterResolution\\Photo=720")) << ReadSettings().toStdString();
    EXPECT_TRUE(ReadSettings().contains("OutputSharpening=3")) << ReadSettings().toStdString();
    EXPECT_TRUE(ReadSettings().contains("CutMarks=1")) << ReadSettings().toStdString();

    // The printer object outlives the form. Without this reset the second run would find the
    // values still in memory, and the test would pass even if nothing were loaded.
    printer.SetChosenResolutions({});
    printer.SetOutputSharpening(platform::Sharpening::Off);
    printer.SetCutMarks(false);
    Start();
    EXPECT_EQ(printer.Resolution(), 720);
    EXPECT_EQ(printer.OutputSharpening(), platform::Sharpening::High);
    EXPECT_TRUE(printer.CutMarks());
    printer.SetPrinterIndex(1);
    // Laser had no resolution chosen, so it gets the default of 600 and not the 720 of Photo.
    EXPECT_EQ(printer.Resolution(), 600);
}

// The label shows a shortened name while the list keeps whole entries. The cut is at the first "
// on ", so "HP on Ne01: on server" gives "HP" and not "HP on Ne01:".
TEST_F(MainWindow, PrinterNameIsTheEntryUpToTheFirstOn)
{
    printer.SetPrinters({QStringLiteral("Office Laser on LPT1:"),
                         QStringLiteral("HP on Ne01: on server"), QStringLiteral("Plain")});
    TForm1& form = Start();
    EXPECT_EQ(form.Label6->text(), QStringLiteral("Office Laser"));

    // As after the printer setup: the list is read again, then shown.
    printer.SetPrinterIndex(1);
    // SyncPrinterName reads the list and the selection into the form's state; the label is only
    // checked after UpdateStatus has run as well.
    form.SyncPrinterName();
    form.UpdateStatus();
    EXPECT_EQ(form.GeometryState().PrinterName, QStringLiteral("HP"));
    EXPECT_EQ(form.Label6->text(), QStringLiteral("HP"));
    EXPECT_EQ(form.GeometryState().ListBox1, printer.Printers());

    // A printer added meanwhile shows up in the list at the next refresh.
    printer.SetPrinters(printer.Printers() << QStringLiteral("New"));
    printer.SetPrinterIndex(3);
    form.SyncPrinterName();
    EXPECT_EQ(form.GeometryState().PrinterName, QStringLiteral("New"));
    EXPECT_EQ(form.GeometryState().ListBox1.size(), 4);
}

// Closing writes a full set of keys even if the user changed nothing, with the window position and
// toggles that a first start shows.
TEST_F(MainWindow, FirstCloseWritesTheDefaults)
{
    Start();
    Close();
    const QByteArray file = ReadSettings();
    // A braced list in a range-for needs a single element type, which is why the plain literals
    // are wrapped in QByteArray to match the joined last entry.
    for (const QByteArray& line :
         {QByteArray("[ZolletaBrush]"), QByteArray("WindowLeft=20"), QByteArray("WindowTop=10"),
          QByteArray("Metric=0"), QByteArray("Grid=1"), QByteArray("PrinterOrient=0"),
          QByteArray("Printer=0"), QByteArray("PrinterName=Office Laser"),
          "Program=" + QCoreApplication::applicationFilePath().toUtf8()})
        EXPECT_TRUE(file.contains(line)) << line.toStdString() << "\n" << file.toStdString();
}

// Covers the whole round trip: click, write on close, then a new form that reads the value. The
// page height of 538 is 10.6 x 50.8 = 538.48 with the fraction dropped.
TEST_F(MainWindow, UnitButtonIsRememberedAcrossRuns)
{
    Start().SpeedButton9()->click();
    Close();
    EXPECT_TRUE(ReadSettings().contains("Metric=1"));

    TForm1& form = Start();
    EXPECT_TRUE(form.SpeedButton9()->isChecked());
    EXPECT_EQ(form.GeometryState().PreviewScale, 50.8);
    EXPECT_EQ(form.Panel1->size(), QSize(406, 538));
}

// Loading accepts more than closing writes: a Metric of 5 counts as on and goes back into the file
// as 1.
TEST_F(MainWindow, StoredGridOffAndAnyNonZeroMetric)
{
    WriteSettings("Metric=5\nGrid=0\nWindowLeft=-300\nWindowTop=0x40\n"
                  "Directory=/pictures/in\nSave=/pictures/out\n");
    TForm1& form = Start();
    EXPECT_TRUE(form.SpeedButton9()->isChecked());
    EXPECT_EQ(form.GeometryState().PreviewScale, 50.8);
    EXPECT_TRUE(form.GraphPaper1->isHidden());
    EXPECT_FALSE(form.SpeedButton7()->isChecked());
    EXPECT_EQ(form.DialogState().OpenDialogFolder, QStringLiteral("/pictures/in"));
    EXPECT_EQ(form.DialogState().SaveDialogFolder, QStringLiteral("/pictures/out"));
    EXPECT_EQ(form.pos().x(), -300);  // off the screen stays off the screen

    Close();
    const QByteArray file = ReadSettings();
    EXPECT_TRUE(file.contains("Metric=1")) << file.toStdString();
    EXPECT_TRUE(file.contains("Grid=0")) << file.toStdString();
    EXPECT_TRUE(file.contains("WindowLeft=-300")) << file.toStdString();
    EXPECT_TRUE(file.contains("Directory=/pictures/in")) << file.toStdString();
    EXPECT_TRUE(file.contains("Save=/pictures/out")) << file.toStdString();
}

// A stored name must equal a whole list entry, letter case included. If none matches, the first
// printer is taken.
TEST_F(MainWindow, PrinterChosenByItsWholeEntryOnly)
{
    printer.SetPrinters({QStringLiteral("Office Laser"), QStringLiteral("HP on Ne01:"),
                         QStringLiteral("Plotter")});
    const struct {
        const char* stored;
        int selected;
    } cases[] = {
        {"PrinterName=HP on Ne01:\n", 1},
        {"PrinterName=Plotter\nPrinter=0\n", 2},
        {"PrinterName=plotter\n", 0},          // case differs: the default
        {"PrinterName=HP\nPrinter=1\n", 0},    // the stored index is not used
        {"PrinterName=\n", 0},
    };
    for (const auto& c : cases) {
        WriteSettings(c.stored);
        // The printer object is shared by all the cases, so the selection of the last one is
        // cleared before the next start.
        printer.SetPrinterIndex(0);
        Start();
        EXPECT_EQ(printer.PrinterIndex(), c.selected) << c.stored;
        Close();
    }
    // What the name keeps of "HP on Ne01:" is not found again next time.
    WriteSettings("PrinterName=HP on Ne01:\n");
    Start();
    Close();
    // The line end belongs to the search: without it "PrinterName=HP on Ne01:" would match too.
    EXPECT_TRUE(ReadSettings().contains("PrinterName=HP\n")) << ReadSettings().toStdString();
    Start();
    // The run before had selected index 1 and nothing here resets it, so a 0 shows that starting
    // itself falls back to the first printer.
    EXPECT_EQ(printer.PrinterIndex(), 0);
}

// Only 1 turns the page on its side, which swaps 320 x 424 to 424 x 320. Other values count as
// upright and are written back as 0.
TEST_F(MainWindow, StoredOrientation)
{
    const struct {
        const char* stored;
        QSize page;
        const char* written;
    } cases[] = {
        {"PrinterOrient=1\n", QSize(424, 320), "PrinterOrient=1"},
        {"PrinterOrient=0\n", QSize(320, 424), "PrinterOrient=0"},
        {"PrinterOrient=2\n", QSize(320, 424), "PrinterOrient=0"},
        {"PrinterOrient=-1\n", QSize(320, 424), "PrinterOrient=0"},
    };
    // The sideways case comes first, so the second case also shows that a stored 0 turns the
    // shared printer upright again.
    for (const auto& c : cases) {
        WriteSettings(c.stored);
        EXPECT_EQ(Start().Panel1->size(), c.page) << c.stored;
        Close();
        EXPECT_TRUE(ReadSettings().contains(c.written)) << c.stored;
    }
}

TEST_F(MainWindow, UnreadableSettingsFileStillStarts)
{
    // Written directly, because WriteSettings would put a valid section header in front.
    QFile file(SettingsPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    static const char garbage[] = "\x00\xff[ZolletaBrush\nMetric=\x01\x02\n=";
    // The data begins with a zero byte, so its length has to come from the array: a call that
    // looked for the terminator would write nothing. The 1 taken off is the terminator itself.
    file.write(garbage, sizeof garbage - 1);
    // Closing flushes the bytes to disk before the form reads them.
    file.close();
    TForm1& form = Start();
    EXPECT_FALSE(form.SpeedButton9()->isChecked());
    EXPECT_TRUE(form.SpeedButton7()->isChecked());
    EXPECT_EQ(form.windowTitle(), QStringLiteral(".Zolleta : 300x300 dpi "));
}

// The table lists the buttons from left to right, which is not the order of their indexes: 11
// stands at 0, 12 at 28, 1 at 56 and 8 last at 308.
TEST_F(MainWindow, ToolbarOfTwelveButtonsWithHints)
{
    TForm1& form = Start();
    const struct {
        int index;
        const char* hint;
    } expected[] = {
        {11, "Load Image from Brushwick"}, {12, "Send page to Brushwick as image"},
        {1, "Load Image"}, {2, "Print"}, {3, "Printer Setup"}, {4, "Exit without printing"},
        {5, "Cut current Image"}, {6, "Delete all Images"}, {10, "Rotate Image 90deg"},
        {7, "Grid on/off"}, {9, "Inches/MM"}, {8, "Type in Dimensions"},
    };
    int x = 0;
    for (const auto& button : expected) {
        const QToolButton* speedButton = form.SpeedButton[button.index];
        ASSERT_NE(speedButton, nullptr);
        EXPECT_EQ(speedButton->parentWidget(), form.Panel2);
        EXPECT_EQ(speedButton->geometry(), QRect(x, 0, 28, 24)) << button.hint;
        EXPECT_EQ(speedButton->toolTip(), QLatin1String(button.hint));
        // Only the grid and unit buttons stay down; the others act once per click.
        EXPECT_EQ(speedButton->isCheckable(), button.index == 7 || button.index == 9);
        EXPECT_FALSE(speedButton->icon().isNull()) << button.hint;
        x += 28;
    }
    // The toggles have a picture of their own for down.
    const QIcon grid = form.SpeedButton7()->icon();
    // Both images come from one icon at one size and differ only in the on or off state, so equal
    // images would mean that the button looks the same up and down.
    EXPECT_NE(grid.pixmap(16, QIcon::Normal, QIcon::On).toImage(),
              grid.pixmap(16, QIcon::Normal, QIcon::Off).toImage());
}

TEST_F(MainWindow, ClickAroundThePicturesDeselects)
{
    TForm1& form = Start();
    PlaceFrame(0, QRect(30, 30, 150, 100));
    QWidget* const places[] = {form.Panel1, form.GraphPaper1, form.Ruler1, form.Ruler2,
                               form.Label6, form.ScrollContent};
    for (QWidget* place : places) {
        // Selected anew for each place, so that the -1 below can only come from this click.
        MakeCurrent(0);
        // The grid paper covers the whole panel, so it is shown only when it is the place being
        // clicked.
        form.GraphPaper1->setVisible(place == form.GraphPaper1);
        // Three pixels in from the lower right corner is well clear of the picture, which ends at
        // 180, 130; on the panel the point is 317, 421.
        QTest::mouseClick(place, Qt::LeftButton, {}, QPoint(place->width() - 3, place->height() - 3));
        EXPECT_EQ(form.PageState().CurrentImage, -1) << place->objectName().toStdString();
    }
    // The page's own menu on the page.
    EXPECT_EQ(form.GraphPaper1->PopupMenu(), form.PopupMenu2);
    // With this policy Qt emits customContextMenuRequested instead of handling the right click in
    // the widget, so the page can offer a menu with the grid hidden too.
    EXPECT_EQ(form.Panel1->contextMenuPolicy(), Qt::CustomContextMenu);
}

// Asking a real printing system for its printers takes tens of
// milliseconds: a drag step or a nudge must not ask.
TEST_F(MainWindow, PrinterListIsReadOnceAndAgainAfterSetupOrActivation)
{
    TForm1& form = Start();
    PlaceFrame(0, QRect(30, 30, 150, 100));
    MakeCurrent(0);
    // Taken after the frame is placed and made current, so that only reads caused by the steps
    // below are counted.
    const int readsAtStart = printer.ListReads();
    for (int step = 0; step < 10; ++step) {
        form.FormKeyDown(Qt::Key_Right, Qt::NoModifier);
        form.UpdateStatus();
    }
    EXPECT_EQ(printer.ListReads(), readsAtStart);
    // Ten steps of one pixel from 30 give 40. This proves that the keys really moved the frame and
    // the read count did not stay the same for want of work.
    EXPECT_EQ(form.PageState().SlotTable[0].Frame->x(), 40);

    // A printer set up elsewhere shows once the setup closes ...
    printer.SetPrinters({QStringLiteral("Plotter on usb:")});
    // Must exist before the click, since it stands in for the setup dialog that would otherwise
    // wait for a user.
    platform::ScriptedPrintDialogs dialogs;
    form.SpeedButton3Click();
    EXPECT_EQ(form.Label6->text(), QStringLiteral("Plotter"));

    // ... or once the window comes back to the front.
    printer.SetPrinters({QStringLiteral("Photo")});
    QEvent activation(QEvent::WindowActivate);
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack
    // and the label can be checked straight after.
    QCoreApplication::sendEvent(&form, &activation);
    EXPECT_EQ(form.Label6->text(), QStringLiteral("Photo"));
}

// The page is white whether the grid covers it or not, so that its edges
// show against the window around it.
TEST_F(MainWindow, PageIsWhiteWithAndWithoutTheGrid)
{
    for (const bool gridShown : {true, false}) {
        WriteSettings(gridShown ? "Grid=1\n" : "Grid=0\n");
        TForm1& form = Start();
        const QImage page = form.ScrollContent->grab().toImage();
        const QPoint inside = form.Panel1->geometry().center();
        // This is pixel 317, 421 of the page, off the multiples of 10 of the grid's spacing. The
        // centre is checked only without the grid, whose lines may run there.
        const QPoint corner = form.Panel1->geometry().bottomRight() - QPoint(2, 2);
        EXPECT_EQ(page.pixelColor(corner), QColor(Qt::white)) << gridShown;
        if (!gridShown)
            EXPECT_EQ(page.pixelColor(inside), QColor(Qt::white));
        // Closes the form before the next round writes its own settings; closing later would
        // overwrite them.
        Close();
    }
}

// The print server writes its queues anew and renames the file into place,
// often several times in a row: the program reads the list once for it.
TEST(WatchPrinterSetup, ABurstOfRewritesGivesOneRefresh)
{
    QTemporaryDir folder;
    QObject owner;
    int refreshes = 0;
    platform::WatchPrinterSetup(&owner, folder.path(), [&] { ++refreshes; });
    for (int rewrite = 0; rewrite < 3; ++rewrite) {
        QFile written(folder.filePath(QStringLiteral("printers.conf.N")));
        ASSERT_TRUE(written.open(QIODevice::WriteOnly));
        written.write("<Printer Office>\n</Printer>\n");
        written.close();
        // QFile::rename does not replace an existing file, so the old one has to go first. In the
        // first round there is none, and the failed removal does not matter.
        QFile::remove(folder.filePath(QStringLiteral("printers.conf")));
        ASSERT_TRUE(written.rename(folder.filePath(QStringLiteral("printers.conf"))));
    }
    // Waits with the event loop running and stops as soon as a refresh arrives; the 5 seconds are
    // only the upper limit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return refreshes > 0; }, 5000));
    // A second refresh would come later than the first, so the count is checked only after this
    // further wait.
    QTest::qWait(700);
    EXPECT_EQ(refreshes, 1);
}

// A press on a child that ignores the mouse travels up through its parents, and here two of them
// are watched. It must count once, for one of them, and not once per level.
TEST(ForwardClicks, OneClickPerPressAndRelease)
{
    QWidget outer;
    outer.resize(100, 100);
    auto* page = new QWidget(&outer);
    page->setGeometry(10, 10, 50, 50);
    // A plain QWidget ignores mouse events, and Qt then offers them to the parent, here the page.
    auto* frame = new QWidget(page);  // leaves the mouse to its parents
    frame->setGeometry(5, 5, 20, 20);
    std::vector<QObject*> clicks;
    ForwardClicks({page, &outer}, [&](QObject* sender) { clicks.push_back(sender); });
    outer.show();

    // The point 80, 80 lies outside the page, which ends at 60, so only the outer widget is hit.
    QTest::mouseClick(&outer, Qt::LeftButton, {}, QPoint(80, 80));
    QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseClick(page, Qt::RightButton, {}, QPoint(40, 40));
    // Three clicks give two entries: the right button counts for nothing, and a click on the frame
    // reported by both page and outer would make it three. It is an ASSERT because the next line
    // indexes the vector.
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0], &outer);
}

}  // namespace
