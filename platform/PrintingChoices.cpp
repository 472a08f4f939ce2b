#include "platform/PrintingChoices.h"

#include "platform/ColourChoices.h"

#include <QAbstractPrintDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>

namespace platform {

PrintingChoices::PrintingChoices(Printer& printer, QWidget* parent)
    : QWidget(parent),
      printer_(printer),
      resolutionLabel_(new QLabel(tr("Resolution:"), this)),
      resolution_(new QComboBox(this)),
      sharpening_(new QComboBox(this))
{
    setWindowTitle(tr("Quality"));
    resolution_->setObjectName(QStringLiteral("resolution"));
    sharpening_->setObjectName(QStringLiteral("sharpening"));
    resolutionLabel_->setBuddy(resolution_);
    for (const QString& level : {tr("Off"), tr("Low"), tr("Standard"), tr("High")})
        sharpening_->addItem(level);
    sharpening_->setCurrentIndex(static_cast<int>(printer.OutputSharpening()));

    auto* form = new QFormLayout(this);
    form->addRow(resolutionLabel_, resolution_);
    form->addRow(tr("Output sharpening:"), sharpening_);
    colour_ = new ColourChoices(printer, *this, *form);

    Offer(printer.Resolutions(), printer.Resolution());
}

void PrintingChoices::ShowPrinter(const QString& printerName)
{
    Offer(printer_.ResolutionsOf(printerName), printer_.ChosenResolutionOf(printerName));
    colour_->ShowPrinter(printerName);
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

void PrintingChoices::Apply() const
{
    if (const int dpi = ChosenResolution())
        printer_.SetResolution(dpi);
    printer_.SetOutputSharpening(ChosenSharpening());
    colour_->Apply();
}

}  // namespace platform
