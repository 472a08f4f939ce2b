/*
 * Builds the colour rows of a print dialog page and keeps the user's choices in widgets and in a
 * copy of the printer's profile map. Choosing or forgetting a profile changes that copy and
 * redraws the rows through ShowProfile; the Printer gets the choices when Apply runs, so a dialog
 * dropped without Apply leaves its settings as they were. ShowPrinter must be called when another
 * printer is selected, because the map is read and changed under the name it stores.
 */
#include "platform/ColourChoices.h"

#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace platform {
namespace {

// Where the system keeps colour profiles; where the file dialog starts
// when no profile was chosen before.
const QString SystemProfiles = QStringLiteral("/usr/share/color/icc");

}  // namespace

// The widgets and this object are children of page, which deletes them; printer is held by
// reference and must outlive them.
ColourChoices::ColourChoices(Printer& printer, QWidget& page, QFormLayout& form)
    : QObject(&page),
      printer_(printer),
      page_(page),
      chosenProfiles_(printer.ChosenProfiles()),
      profile_(new QLabel(&page)),
      choose_(new QPushButton(tr("Choose…"), &page)),
      none_(new QPushButton(tr("None"), &page)),
      intent_(new QComboBox(&page)),
      blackPoint_(new QCheckBox(tr("Black-point compensation"), &page))
{
    profile_->setObjectName(QStringLiteral("colourProfile"));
    choose_->setObjectName(QStringLiteral("chooseColourProfile"));
    none_->setObjectName(QStringLiteral("noColourProfile"));
    intent_->setObjectName(QStringLiteral("renderingIntent"));
    blackPoint_->setObjectName(QStringLiteral("blackPointCompensation"));
    // The items stand in the order of RenderingIntent's values, since the index is cast to and
    // from the enum: index 1 is RelativeColorimetric.
    intent_->addItem(tr("Perceptual"));
    intent_->addItem(tr("Relative colorimetric"));
    intent_->setCurrentIndex(static_cast<int>(printer.Intent()));
    blackPoint_->setChecked(printer.BlackPointCompensation());

    auto* profileRow = new QHBoxLayout;
    profileRow->addWidget(profile_, 1);
    profileRow->addWidget(choose_);
    profileRow->addWidget(none_);
    form.addRow(tr("Colour profile:"), profileRow);
    form.addRow(tr("Rendering intent:"), intent_);
    form.addRow(QString(), blackPoint_);

    connect(choose_, &QPushButton::clicked, this, &ColourChoices::ChooseProfile);
    connect(none_, &QPushButton::clicked, this, &ColourChoices::ForgetProfile);
    // An index outside the list gives an empty name, for which ShowProfile disables both buttons.
    ShowPrinter(printer.Printers().value(printer.PrinterIndex()));
}

void ColourChoices::ShowPrinter(const QString& printerName)
{
    printerName_ = printerName;
    ShowProfile();
}

void ColourChoices::ShowProfile()
{
    const QString colord = printer_.ColordProfileOf(printerName_);
    const QString chosen = chosenProfiles_.value(printerName_);
    // colord's profile hides a chosen file without removing it from the map. With x.icc from
    // colord and y.icc chosen, the label reads "x.icc (from the system)" and both buttons are off.
    const QString shown = colord.isEmpty() ? chosen : colord;
    if (shown.isEmpty())
        profile_->setText(tr("None (the printer's own colour)"));
    else if (colord.isEmpty())
        profile_->setText(QFileInfo(shown).fileName());
    else
        profile_->setText(tr("%1 (from the system)").arg(QFileInfo(shown).fileName()));
    profile_->setToolTip(shown);
    // The system's colour manager has the last word on a printer it knows;
    // its profile is changed in the system's colour settings. A file is
    // printed without a printer.
    const bool choosable = colord.isEmpty() && !printerName_.isEmpty() && printerName_ != PdfPrinterEntry();
    choose_->setEnabled(choosable);
    none_->setEnabled(choosable && !chosen.isEmpty());
    // Both settings apply to a conversion to a profile, so without one they are disabled; they
    // keep their values, and Apply still passes them on.
    intent_->setEnabled(!shown.isEmpty());
    blackPoint_->setEnabled(!shown.isEmpty());
}

void ColourChoices::ChooseProfile()
{
    FileDialogRequest request;
    request.purpose = DialogPurpose::Profiles;
    request.caption = tr("Colour profile of %1").arg(printerName_);
    const QString chosen = chosenProfiles_.value(printerName_);
    request.folder = chosen.isEmpty() ? SystemProfiles : QFileInfo(chosen).absolutePath();
    request.filter = tr("Colour profiles (*.icc *.icm *.ICC *.ICM);;All files (*)");
    const std::optional<QString> file = ChooseFile(&page_, request);
    if (!file)
        return;
    // The filter also offers all files, so the file's header decides, not its suffix. A refused
    // file leaves the earlier choice in place.
    if (!IsRgbProfile(*file)) {
        ShowMessage(tr("\"%1\" is not a colour profile for RGB printing.").arg(QFileInfo(*file).fileName()),
                    tr("Colour profile"), MessageIcon::Warning, MessageButtons::Ok);
        return;
    }
    chosenProfiles_.insert(printerName_, *file);
    ShowProfile();
}

void ColourChoices::ForgetProfile()
{
    chosenProfiles_.remove(printerName_);
    ShowProfile();
}

RenderingIntent ColourChoices::ChosenIntent() const
{
    // Holds while the combo box has exactly the enum's entries, in the same order.
    return static_cast<RenderingIntent>(intent_->currentIndex());
}

bool ColourChoices::ChosenBlackPointCompensation() const
{
    return blackPoint_->isChecked();
}

void ColourChoices::Apply() const
{
    // Hands over the choices for all printers in the map, not just the one shown.
    printer_.SetChosenProfiles(chosenProfiles_);
    printer_.SetIntent(ChosenIntent());
    printer_.SetBlackPointCompensation(ChosenBlackPointCompensation());
}

}  // namespace platform
