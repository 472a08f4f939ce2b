// The page preview in the main window: building it, switching its unit,
// fitting it to the printer's page and the screen, and the status line.
#include "app/Unit1.h"
#include "page/ImageSlots.h"
#include "controls/JobStrip.h"
#include "controls/graphp.h"
#include "controls/ruler.h"
#include "page/CaptionLayer.h"
#include "page/OversprayZone.h"
#include "page/PageGeometry.h"
#include "page/PreviewEvents.h"
#include "page/SlotWidgets.h"
#include "platform/InstalledPrinters.h"
#include "platform/PrinterChanges.h"
#include "platform/Printer.h"

#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int ToolbarHeight = 25;
constexpr int StatusLabelHeight = 17;
constexpr int PageOffset = 20;  // the page's left and top in the scroll box, beside the rulers

// The paper one preview pixel stands for, as the printed page maps the
// preview onto the printer's printable area.
QSizeF PreviewPixelOnPaper(const QWidget& page, double dpiX, double dpiY)
{
    return InchesPerPreviewPixel(platform::CurrentPrinter().PageSizePixels(), dpiX, dpiY,
                                 page.contentsRect().size());
}

// A borderless page shows on its edges how far the pictures that reach
// them are printed past the paper.
void ShowOversprayZone(QWidget& page, const platform::Printer& printer)
{
    auto* zone = page.findChild<OversprayZone*>(QString(), Qt::FindDirectChildrenOnly);
    if (!zone)
        zone = new OversprayZone(&page);
    const Qt::Edges edges = printer.Borderless() ? Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge
                                                 : Qt::Edges();
    zone->SetBands(OversprayBands(page.contentsRect().size(), edges, printer.OversprayMillimetres() / 25.4,
                                  PreviewPixelOnPaper(page, printer.DpiX(), printer.DpiY())));
    zone->raise();
}

// The captions of the pictures whose names are written under them.
void ShowCaptions(QWidget& page, const SlotArray& slots)
{
    auto* layer = page.findChild<CaptionLayer*>(QString(), Qt::FindDirectChildrenOnly);
    if (!layer)
        return;
    std::vector<CaptionLayer::Caption> captions;
    for (const ImageSlot& slot : slots) {
        if (!slot.InUse || !slot.Frame || !slot.Stored || !slot.View.caption)
            continue;
        const QString text = CaptionText(slot.Stored->Origin().sourceFile);
        if (!text.isEmpty())
            captions.push_back(CaptionLayer::Caption{slot.Frame, text});
    }
    layer->SetCaptions(captions);
}

}  // namespace

void TForm1::CreatePagePreview()
{
    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel2->setFixedHeight(ToolbarHeight);
    layout->addWidget(Panel2);

    ScrollBox1 = new QScrollArea(client);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->setBackgroundRole(QPalette::Button);
    layout->addWidget(ScrollBox1, 1);

    // The status label sits under the scroll box rather than inside it, so
    // that it never covers the page; the window looks the same.
    Label6 = new QLabel(client);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setFixedHeight(StatusLabelHeight);
    Label6->setAlignment(Qt::AlignCenter);
    layout->addWidget(Label6);
    JobStrip1 = new JobStrip(Jobs(), Label6, client);
    layout->addWidget(JobStrip1);
    CreatePrinterStateLabel();

    ScrollContent = new QWidget;
    ScrollContent->setObjectName(QStringLiteral("ScrollContent"));
    Panel1 = new QFrame(ScrollContent);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::NoFrame);
    Panel1->move(PageOffset, PageOffset);
    // Without a role of its own the page would take the scroll box's
    // (button face) and show grey wherever the grid does not cover it.
    Panel1->setBackgroundRole(QPalette::Window);
    Panel1->setAutoFillBackground(true);
    QPalette white = Panel1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel1->setPalette(white);

    // The grid covers the page beneath every picture frame.
    GraphPaper1 = new TGraphPaper(Panel1);
    GraphPaper1->setObjectName(QStringLiteral("GraphPaper1"));
    GraphPaper1->setTickSpacing(32);
    GraphPaper1->setMidSpacing(16);
    GraphPaper1->setMidColor(SystemColor::BtnFace);
    GraphPaper1->setVisible(false);
    GraphPaper1->lower();
    new CaptionLayer(Panel1, GraphPaper1);

    ScrollBox1->setWidget(ScrollContent);

    QFont rulerFont(QStringLiteral("Arial"));
    rulerFont.setPixelSize(7);
    const auto makeRuler = [this, &rulerFont](const char* name) {
        auto* ruler = new TRuler(ScrollBox1->viewport());
        ruler->setObjectName(QLatin1String(name));
        ruler->setTickSize(5);
        ruler->setBigSize(9);
        ruler->setFont(rulerFont);
        return ruler;
    };
    Ruler1 = makeRuler("Ruler1");
    Ruler1->setStart(PageOffset);
    Ruler2 = makeRuler("Ruler2");
    Ruler2->setHorizontal(false);
    FollowPageWithRulers(ScrollBox1, Ruler1, Ruler2, PageOffset);

    // Page menu on the page and on the grid that covers it.
    Panel1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Panel1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->popup(Panel1->mapToGlobal(at)); });
    GraphPaper1->setPopupMenu(PopupMenu2);

    // A click anywhere around the pictures deselects.
    connect(GraphPaper1, &TCustomControl::clicked, this, [this] { Panel1Click(GraphPaper1); });
    connect(Ruler1, &TCustomControl::clicked, this, [this] { Panel1Click(Ruler1); });
    connect(Ruler2, &TCustomControl::clicked, this, [this] { Panel1Click(Ruler2); });
    ForwardClicks({Panel1, Label6, ScrollContent, ScrollBox1->viewport()},
                  [this](QObject* sender) { Panel1Click(sender); });
    const auto refreshPrinters = [this] {
        SyncPrinterName();
        UpdateStatus();
        // What was read is the print server's last list; a fresh one is
        // asked for beside the window, which a silent server cannot hold up.
        platform::RefreshInstalledPrinters(this, [this] {
            SyncPrinterName();
            UpdateStatus();
        });
    };
    OnActivation(this, refreshPrinters);
    platform::WatchPrinterSetup(this, platform::PrintServerConfigFolder(), refreshPrinters);

    setCentralWidget(client);
}

void TForm1::SpeedButton9Click(QObject*)
{
    const bool millimetres = SpeedButton9()->isChecked();
    const UnitSettings unit = UnitSettingsFor(millimetres);

    // Both rulers carry the same values; Ruler1 follows Ruler2 step by step.
    const auto tickSpacing = [&] {
        Ruler2->setTickSpacing(unit.rulerTickSpacing);
        Ruler1->setTickSpacing(Ruler2->TickSpacing());
    };
    const auto midTicks = [&] {
        Ruler2->setMidTicks(unit.rulerMidTicks);
        Ruler1->setMidTicks(Ruler2->MidTicks());
    };
    const auto midSize = [&] {
        Ruler2->setMidSize(unit.rulerMidSize);
        Ruler1->setMidSize(Ruler2->MidSize());
    };
    tickSpacing();
    if (millimetres) {
        midSize();
        midTicks();
    } else {
        midTicks();
        midSize();
    }
    Ruler2->setBigTicks(unit.rulerBigTicks);
    Ruler1->setBigTicks(Ruler2->BigTicks());

    GraphPaper1->setMidSpacing(10);
    GraphPaper1->setTickSpacing(40);

    // The pictures keep their size and place on paper exactly: their
    // frames are held on paper, and only the preview pixels that show them
    // change with the unit.
    Geometry.PreviewScale = unit.previewScale;
    Geometry.UnitFactor = unit.unitFactor;
    for (ImageSlot& slot : Page.SlotTable) {
        if (slot.InUse && slot.Frame)
            SetSlotPaper(slot, slot.Paper, Geometry.PreviewScale);
    }

    FitPageToPrinter();
    UpdateStatus();
}

void TForm1::FitPageToPrinter()
{
    platform::Printer& printer = platform::CurrentPrinter();
    Geometry.PrinterDpiX = printer.DpiX();
    Geometry.PrinterDpiY = printer.DpiY();

    PageFitInput input;
    input.printablePixels = printer.PageSizePixels();
    input.dpiX = Geometry.PrinterDpiX;
    input.dpiY = Geometry.PrinterDpiY;
    input.previewScale = Geometry.PreviewScale;
    input.rulerWidth = Ruler2->width();
    input.rulerHeight = Ruler1->height();
    input.toolbarHeight = Panel2->height();
    const QScreen* shownOn = screen();
    input.screen = shownOn ? shownOn->geometry().size() : QSize(1024, 768);
    input.position = pos();

    // Outer sizes hold the window manager's frame (known once the window is
    // shown) and the menu bar, whose height depends on the width it gets.
    const QSize frame = frameGeometry().size() - size();
    int menuHeight = MainMenu1->heightForWidth(width());
    if (menuHeight < 0)
        menuHeight = MainMenu1->sizeHint().height();
    PageFit fit;
    for (int pass = 0; pass < 2; ++pass) {
        input.decoration = frame + QSize(0, menuHeight);
        fit = FitPageToScreen(input);
        const int fittedMenuHeight = MainMenu1->heightForWidth(fit.outer.width() - frame.width());
        if (fittedMenuHeight < 0 || fittedMenuHeight == menuHeight)
            break;
        menuHeight = fittedMenuHeight;
    }

    Panel1->resize(fit.page);
    GraphPaper1->setGeometry(Panel1->rect());
    ShowOversprayZone(*Panel1, printer);
    ScrollContent->resize(PageOffset + fit.page.width(), PageOffset + fit.page.height());
    setFixedSize(fit.outer - frame);
    if (fit.position != pos())
        move(fit.position);
    SyncPrinterName();
}

// Asking the printing system for its printers takes tens of milliseconds
// with a few queues, far too long for every step of a drag: the list is read
// when the page is fitted to the printer, after the print and printer setup
// dialogs, when the print server rewrites its queues, and when the window
// comes back to the front (the user may have set up a printer elsewhere
// meanwhile); the status line uses what was read.
void TForm1::SyncPrinterName()
{
    const platform::Printer& printer = platform::CurrentPrinter();
    Geometry.ListBox1 = printer.Printers();
    const int index = printer.PrinterIndex();
    // A printer removed from the system while we run has no entry; the
    // last name stays.
    if (index >= 0 && index < Geometry.ListBox1.size())
        Geometry.PrinterName = PrinterDisplayName(Geometry.ListBox1.at(index));
    FollowPrinterState(printer.QueueName());
}

void TForm1::UpdateStatus()
{
    // Every change that can make a picture print coarser or finer (a
    // resize, a turn, another printer or paper) ends here.
    const QSizeF pixelOnPaper = PreviewPixelOnPaper(*Panel1, Geometry.PrinterDpiX, Geometry.PrinterDpiY);
    for (ImageSlot& slot : Page.SlotTable) {
        if (slot.InUse && slot.Marker)
            slot.Marker->hide();
        if (slot.InUse && slot.Picture && slot.Frame && slot.Stored)
            slot.Picture->SetCoarse(
                PrintsCoarse(EffectivePpi(slot.Stored->Size(), slot.Frame->size(), pixelOnPaper, slot.View.crop)));
    }
    ShowCaptions(*Panel1, Page.SlotTable);
    Images1->menuAction()->setEnabled(Page.CurrentImage != -1);
    AllImages1->menuAction()->setEnabled(Page.ImageCount != 0);

    StatusTexts texts;
    const bool current = Page.CurrentImage >= 0 && Page.CurrentImage < SlotCount &&
                         Page.SlotTable[Page.CurrentImage].InUse && Page.SlotTable[Page.CurrentImage].Frame;
    if (!current) {
        texts = PageStatus(Geometry.PrinterDpiX, Geometry.PrinterDpiY, Geometry.PrinterName);
    } else {
        const ImageSlot& slot = Page.SlotTable[Page.CurrentImage];
        if (slot.Marker)
            slot.Marker->show();
        const int effectivePpi =
            slot.Stored ? EffectivePpi(slot.Stored->Size(), slot.Frame->size(), pixelOnPaper, slot.View.crop) : 0;
        texts = ImageStatus(Page.CurrentImage, slot.Frame->geometry(), Geometry.UnitFactor,
                            SpeedButton9()->isChecked(), effectivePpi);
    }
    setWindowTitle(texts.title);
    Label6->setText(texts.label);
    // A notice's whole text goes with the notice.
    Label6->setToolTip(QString());
    FitPrinterState();
    // Whatever made another picture current (a click, undo, a new picture),
    // an open editor shows that one.
    FollowCurrentPictureWithEditor();
}
