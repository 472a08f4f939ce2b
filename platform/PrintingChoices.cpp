#include "platform/PrintingChoices.h"

#include "platform/ColourChoices.h"

#include <QAbstractPrintDialog>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>

namespace platform {

PrintingChoices::PrintingChoices(Printer& printer, QWidget* parent)
    : QWidget(parent),
      printer_(printer),
      resolutionLabel_(new QLabel(tr("Resolution:"), this)),
      resolution_(new QComboBox(this)),
      sharpening_(new QComboBox(this)),
      cutMarks_(new QCheckBox(tr("Cut marks"), this))
{
    setWindowTitle(tr("Quality"));
    resolution_->setObjectName(QStringLiteral("resolution"));
    sharpening_->setObjectName(QStringLiteral("sharpening"));
    resolutionLabel_->setBuddy(resolution_);
    for (const QString& level : {tr("Off"), tr("Low"), tr("Standard"), tr("High")})
        sharpening_->addItem(level);
    sharpening_->setCurrentIndex(static_cast<int>(printer.OutputSharpening()));
    cutMarks_->setObjectName(QStringLiteral("cutMarks"));
    cutMarks_->setToolTip(tr("Short lines outside each picture's corners, to cut the pictures out along"));
    cutMarks_->setChecked(printer.CutMarks());

    auto* form = new QFormLayout(this);
    form->addRow(resolutionLabel_, resolution_);
    form->addRow(tr("Output sharpening:"), sharpening_);
    form->addRow(QString(), cutMarks_);
    colour_ = new ColourChoices(printer, *this, *form);
    AddPaperRows(*form);

    Offer(printer.Resolutions(), printer.Resolution());
    const QString selected = printer.PrinterIndex() >= 0 && printer.PrinterIndex() < printer.Printers().size()
                                 ? printer.Printers().at(printer.PrinterIndex())
                                 : QString();
    OfferPapers(selected);
    startPrinter_ = selected;
}

void PrintingChoices::ShowPrinter(const QString& printerName)
{
    Offer(printer_.ResolutionsOf(printerName), printer_.ChosenResolutionOf(printerName));
    colour_->ShowPrinter(printerName);
    OfferPapers(printerName);
}

void PrintingChoices::Offer(const QList<int>& offered, int chosen)
{
    resolution_->clear();
    for (int dpi : offered) {
        resolution_->addItem(tr("%1 dpi").arg(dpi), dpi);
        if (dpi == chosen)
            resolution_->setCurrentIndex(resolution_->count() - 1);
    }
    // With one resolution there is nothing to choose.
    const bool choice = offered.size() > 1;
    resolutionLabel_->setVisible(choice);
    resolution_->setVisible(choice);
}

void PrintingChoices::FollowPrinterListOf(QAbstractPrintDialog& dialog)
{
    // Qt's own name for the printer list of its print dialog.
    auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
    if (!printers)
        return;
    ShowPrinter(printers->currentText());
    connect(printers, &QComboBox::currentTextChanged, this, &PrintingChoices::ShowPrinter);
}

int PrintingChoices::ChosenResolution() const
{
    return resolution_->isVisibleTo(this) ? resolution_->currentData().toInt() : 0;
}

Sharpening PrintingChoices::ChosenSharpening() const
{
    return static_cast<Sharpening>(sharpening_->currentIndex());
}

bool PrintingChoices::ChosenCutMarks() const { return cutMarks_->isChecked(); }

void PrintingChoices::Apply() const
{
    if (const int dpi = ChosenResolution())
        printer_.SetResolution(dpi);
    printer_.SetOutputSharpening(ChosenSharpening());
    printer_.SetCutMarks(ChosenCutMarks());
    colour_->Apply();
    ApplyPaper();
}

void PrintingChoices::AddPaperRows(QFormLayout& form)
{
    paperLabel_ = new QLabel(tr("Paper:"), this);
    paper_ = new QComboBox(this);
    paper_->setObjectName(QStringLiteral("paper"));
    paperLabel_->setBuddy(paper_);
    borderless_ = new QCheckBox(tr("Borderless"), this);
    borderless_->setObjectName(QStringLiteral("borderless"));
    oversprayLabel_ = new QLabel(tr("Overspray (mm):"), this);
    overspray_ = new QDoubleSpinBox(this);
    overspray_->setObjectName(QStringLiteral("overspray"));
    overspray_->setRange(0.0, 5.0);
    overspray_->setDecimals(1);
    overspray_->setSingleStep(0.1);
    overspray_->setValue(printer_.OversprayMillimetres());
    oversprayLabel_->setBuddy(overspray_);
    form.addRow(paperLabel_, paper_);
    form.addRow(QString(), borderless_);
    form.addRow(oversprayLabel_, overspray_);
    connect(paper_, &QComboBox::currentIndexChanged, this, &PrintingChoices::ShowOversprayWhenBorderless);
    connect(borderless_, &QCheckBox::toggled, this, &PrintingChoices::ShowOversprayWhenBorderless);
}

void PrintingChoices::OfferPapers(const QString& printerName)
{
    shownPrinter_ = printerName;
    const QList<DriverPaper> papers = printer_.PapersOf(printerName);
    offeredPaper_ = printer_.ChosenPaperOf(printerName);
    const QSignalBlocker quiet(paper_);
    paper_->clear();
    for (const DriverPaper& paper : papers) {
        paper_->addItem(paper.text, paper.keyword);
        if (paper.keyword == offeredPaper_)
            paper_->setCurrentIndex(paper_->count() - 1);
    }
    const bool choice = papers.size() > 1;
    paperLabel_->setVisible(choice);
    paper_->setVisible(choice);
    borderless_->setVisible(printer_.HasBorderlessOptionOf(printerName));
    borderless_->setChecked(printer_.BorderlessOptionOf(printerName));
    ShowOversprayWhenBorderless();
}

void PrintingChoices::ShowOversprayWhenBorderless()
{
    bool borderless = borderless_->isVisibleTo(this) && borderless_->isChecked();
    for (const DriverPaper& paper : printer_.PapersOf(shownPrinter_))
        if (paper.keyword == ChosenPaper())
            borderless = borderless || paper.borderless;
    oversprayLabel_->setVisible(borderless);
    overspray_->setVisible(borderless);
}

QString PrintingChoices::ChosenPaper() const
{
    return paper_->isVisibleTo(this) ? paper_->currentData().toString() : QString();
}

bool PrintingChoices::ChosenBorderlessOption() const
{
    return borderless_->isVisibleTo(this) && borderless_->isChecked();
}

double PrintingChoices::ChosenOverspray() const { return overspray_->value(); }

void PrintingChoices::ApplyPaper() const
{
    printer_.SetOversprayMillimetres(ChosenOverspray());
    if (borderless_->isVisibleTo(this))
        printer_.SetBorderlessOption(borderless_->isChecked());
    // The print dialog's own paper list may have chosen another size for
    // the printer it started with: that choice stands, unless a paper was
    // picked here.
    const QString chosen = ChosenPaper();
    if (chosen.isEmpty())
        return;
    const QString now = printer_.ChosenPaperOf(shownPrinter_);
    const auto sizeOf = [this](const QString& keyword) {
        for (const DriverPaper& paper : printer_.PapersOf(shownPrinter_))
            if (paper.keyword == keyword)
                return paper.points;
        return QSizeF();
    };
    const bool pickedHere = chosen != offeredPaper_;
    const bool pickedInDialog = shownPrinter_ == startPrinter_ && sizeOf(now) != sizeOf(offeredPaper_);
    printer_.SetPaper(pickedHere || !pickedInDialog ? chosen : now);
}

}  // namespace platform
