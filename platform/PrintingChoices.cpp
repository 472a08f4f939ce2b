/*
 * Builds the page of printing choices and keeps it in step with the printer and paper lists of
 * Qt's print dialog. The constructor fills the controls from the Printer, ShowPrinter refills
 * those that depend on the printer's name, and Apply hands the choices back. Visibility is part of
 * the state: a hidden resolution, paper or borderless control means there is nothing to choose,
 * and the getters and Apply go by that. The dialog's paper list is found through an
 * application-wide event filter, and the driver's keyword links its entries to the ones here.
 */
#include "platform/PrintingChoices.h"

#include "platform/ColourChoices.h"

#include <QAbstractPrintDialog>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QPageSize>

namespace platform {
namespace {

// The driver's paper an entry of the dialog's list stands for: Qt lists the
// queue's sizes by the driver's names and keeps the driver's keyword as
// the size's key.
QString DriverKeywordOfEntry(const QList<DriverPaper>& papers, const QComboBox& list, int index)
{
    const QVariant data = list.itemData(index);
    // An entry that carries no page size leaves an invalid QPageSize, so only its text can
    // identify it below.
    const QPageSize size = data.canConvert<QPageSize>() ? data.value<QPageSize>() : QPageSize();
    // The key is the surest match and is tried first, but only counts when the driver's papers
    // know it. Next comes the entry's text, and last the size in points.
    if (size.isValid() && PaperOfKeyword(papers, size.key()))
        return size.key();
    for (const DriverPaper& paper : papers)
        if (paper.text == list.itemText(index))
            return paper.keyword;
    return size.isValid() ? PaperKeyword(papers, size.size(QPageSize::Point)) : QString();
}

}  // namespace

PrintingChoices::PrintingChoices(Printer& printer, QWidget* parent)
    : QWidget(parent),
      printer_(printer),
      resolutionLabel_(new QLabel(tr("Resolution:"), this)),
      resolution_(new QComboBox(this)),
      sharpening_(new QComboBox(this)),
      cutMarks_(new QCheckBox(tr("Cut marks"), this))
{
    // Reached from the keyboard: Alt+Q shows the page, Alt+A the paper, and
    // the borderless option follows the paper.
    setWindowTitle(tr("&Quality"));
    resolution_->setObjectName(QStringLiteral("resolution"));
    sharpening_->setObjectName(QStringLiteral("sharpening"));
    resolutionLabel_->setBuddy(resolution_);
    // The entries must stand in the order of the Sharpening values, because the index is cast to
    // and from that enum.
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
    // The paper controls are null until this call, so it has to come before OfferPapers fills
    // them.
    AddPaperRows(*form);

    // The index may lie outside the list, for instance when there are no printers; the look-ups
    // below then get an empty name.
    const QString selected = printer.PrinterIndex() >= 0 && printer.PrinterIndex() < printer.Printers().size()
                                 ? printer.Printers().at(printer.PrinterIndex())
                                 : QString();
    Offer(printer.ResolutionChoicesOf(selected), printer.ChosenResolutionChoiceOf(selected));
    OfferPapers(selected);
}

// Refills only what is looked up by printer name. Sharpening and cut marks stay as the user left
// them.
void PrintingChoices::ShowPrinter(const QString& printerName)
{
    Offer(printer_.ResolutionChoicesOf(printerName), printer_.ChosenResolutionChoiceOf(printerName));
    colour_->ShowPrinter(printerName);
    OfferPapers(printerName);
}

void PrintingChoices::Offer(const QList<DriverResolution>& offered, const DriverResolution& chosen)
{
    // Kept in the same order as the box's entries, so that Apply can find the whole resolution by
    // index; the entry itself carries only the width in dpi.
    offeredResolutions_ = offered;
    resolution_->clear();
    for (const DriverResolution& resolution : offered) {
        resolution_->addItem(ResolutionText(resolution), resolution.dpi.width());
        // When nothing equals the chosen resolution, the first entry stays selected, as Qt selects
        // the first item added to an empty box.
        if (resolution == chosen)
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
    // The signal reports only later changes, so the printer already selected is shown by hand
    // first.
    ShowPrinter(printers->currentText());
    connect(printers, &QComboBox::currentTextChanged, this, &PrintingChoices::ShowPrinter);
    // The Properties window that holds the dialog's paper list is made
    // when it is first asked for, and made anew for another printer.
    qApp->installEventFilter(this);
}

// Sees the events of the whole application and returns false for each, so that none is held back
// from its receiver.
bool PrintingChoices::eventFilter(QObject* watched, QEvent* event)
{
    // Qt's own name for the paper list of its print dialog.
    if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("pageSizeCombo"))
        if (auto* list = qobject_cast<QComboBox*>(watched))
            FollowDialogPaperList(*list);
    return false;
}

// Runs each time the list appears, not just the first time, so that a paper changed on this page
// in between is shown there too.
void PrintingChoices::FollowDialogPaperList(QComboBox& list)
{
    // Taken before the user can pick anything, as this is the paper that Cancel brings back.
    paperWhenListShown_ = ChosenPaper();
    const int index = DialogPaperIndex(list, paperWhenListShown_);
    // Setting the index from code does not emit activated, so this change does not come back
    // through TakeDialogPaper.
    if (index >= 0 && index != list.currentIndex())
        list.setCurrentIndex(index);
    // The same list can be shown many times, and a second connection would handle each pick twice.
    // A newly made list lacks the mark and gets connections of its own.
    if (list.property("followedByChoices").toBool())
        return;
    list.setProperty("followedByChoices", true);
    // Only the user's pick: the dialog sets the list itself as it starts.
    connect(&list, &QComboBox::activated, this, [this, &list] { TakeDialogPaper(list); });
    // Cancel in the Properties window takes its picks back.
    if (auto* properties = qobject_cast<QDialog*>(list.window()))
        connect(properties, &QDialog::rejected, this, [this] {
            // The remembered paper may be gone from the box if another printer has been shown
            // since; the selection is then left alone.
            const int kept = paper_->findData(paperWhenListShown_);
            if (kept >= 0)
                paper_->setCurrentIndex(kept);
        });
}

int PrintingChoices::DialogPaperIndex(const QComboBox& list, const QString& keyword) const
{
    if (keyword.isEmpty())
        return -1;
    const QList<DriverPaper> papers = printer_.PapersOf(shownPrinter_);
    // Compares through the same function that TakeDialogPaper uses, so both directions agree on
    // which paper an entry stands for.
    for (int index = 0; index < list.count(); ++index)
        if (DriverKeywordOfEntry(papers, list, index) == keyword)
            return index;
    return -1;
}

void PrintingChoices::TakeDialogPaper(const QComboBox& list)
{
    const QString keyword = DriverKeywordOfEntry(printer_.PapersOf(shownPrinter_), list, list.currentIndex());
    // A paper that this page does not offer gives -1 and leaves the choice as it was.
    const int index = paper_->findData(keyword);
    if (index >= 0)
        paper_->setCurrentIndex(index);
}

int PrintingChoices::ChosenResolution() const
{
    // isVisibleTo asks whether the box would show if this page did. Plain isVisible would be false
    // whenever another tab is in front, and the choice would be lost.
    return resolution_->isVisibleTo(this) ? resolution_->currentData().toInt() : 0;
}

Sharpening PrintingChoices::ChosenSharpening() const
{
    return static_cast<Sharpening>(sharpening_->currentIndex());
}

bool PrintingChoices::ChosenCutMarks() const { return cutMarks_->isChecked(); }

void PrintingChoices::Apply() const
{
    // 0 means that no choice was offered, and the printer then keeps the resolution it has.
    if (ChosenResolution())
        printer_.SetResolutionChoice(offeredResolutions_.value(resolution_->currentIndex()));
    printer_.SetOutputSharpening(ChosenSharpening());
    printer_.SetCutMarks(ChosenCutMarks());
    colour_->Apply();
    ApplyPaper();
}

void PrintingChoices::AddPaperRows(QFormLayout& form)
{
    paperLabel_ = new QLabel(tr("P&aper:"), this);
    paper_ = new QComboBox(this);
    paper_->setObjectName(QStringLiteral("paper"));
    paperLabel_->setBuddy(paper_);
    borderless_ = new QCheckBox(tr("Borderless"), this);
    borderless_->setObjectName(QStringLiteral("borderless"));
    oversprayLabel_ = new QLabel(tr("Overspray (mm):"), this);
    overspray_ = new QDoubleSpinBox(this);
    overspray_->setObjectName(QStringLiteral("overspray"));
    // Range and decimals come before the value, which is fitted to them: a stored 7.0 would be
    // shown, and later applied, as 5.0.
    overspray_->setRange(0.0, 5.0);
    overspray_->setDecimals(1);
    overspray_->setSingleStep(0.1);
    overspray_->setValue(printer_.OversprayMillimetres());
    oversprayLabel_->setBuddy(overspray_);
    form.addRow(paperLabel_, paper_);
    form.addRow(QString(), borderless_);
    form.addRow(oversprayLabel_, overspray_);
    // Either control can make the page borderless, so both lead to the same check.
    connect(paper_, &QComboBox::currentIndexChanged, this, &PrintingChoices::ShowOversprayWhenBorderless);
    connect(borderless_, &QCheckBox::toggled, this, &PrintingChoices::ShowOversprayWhenBorderless);
}

void PrintingChoices::OfferPapers(const QString& printerName)
{
    // Set first, because ShowOversprayWhenBorderless at the end looks up the papers by this name.
    shownPrinter_ = printerName;
    const QList<DriverPaper> papers = printer_.PapersOf(printerName);
    const QString chosen = printer_.ChosenPaperOf(printerName);
    // Clearing and filling the box changes its index several times; with its signals blocked, the
    // overspray row is not worked out from a half-filled list. The call at the end does it once
    // the list is complete.
    const QSignalBlocker quiet(paper_);
    paper_->clear();
    for (const DriverPaper& paper : papers) {
        paper_->addItem(paper.text, paper.keyword);
        if (paper.keyword == chosen)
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
    // Borderless can come from the driver's option or from the paper itself, so a borderless paper
    // shows the overspray even with the box unchecked.
    bool borderless = borderless_->isVisibleTo(this) && borderless_->isChecked();
    for (const DriverPaper& paper : printer_.PapersOf(shownPrinter_))
        if (paper.keyword == ChosenPaper())
            borderless = borderless || paper.borderless;
    oversprayLabel_->setVisible(borderless);
    overspray_->setVisible(borderless);
}

QString PrintingChoices::ChosenPaper() const
{
    // Empty while the box is hidden, which ApplyPaper takes as leaving the printer's paper alone.
    return paper_->isVisibleTo(this) ? paper_->currentData().toString() : QString();
}

bool PrintingChoices::ChosenBorderlessOption() const
{
    return borderless_->isVisibleTo(this) && borderless_->isChecked();
}

double PrintingChoices::ChosenOverspray() const { return overspray_->value(); }

void PrintingChoices::ApplyPaper() const
{
    // Handed over even while its row is hidden; it is then the value read at the start or the one
    // last entered.
    printer_.SetOversprayMillimetres(ChosenOverspray());
    // A printer without this option has no setting to change, so the hidden box is not passed on.
    if (borderless_->isVisibleTo(this))
        printer_.SetBorderlessOption(borderless_->isChecked());
    // A paper the user picked in the dialog's own list is shown here
    // already: what is shown here is the choice.
    const QString chosen = ChosenPaper();
    if (!chosen.isEmpty())
        printer_.SetPaper(chosen);
}

}  // namespace platform
