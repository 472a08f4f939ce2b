#include "platform/PrintDialogs.h"

#include "platform/PrintOptionsUnfolded.h"
#include "platform/Printer.h"
#include "platform/PrintingChoices.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>

namespace platform {
namespace {

// Qt's print dialog checks its output file on OK whenever the PDF printer
// is chosen, and asks whether to overwrite it when it exists: a "print.pdf"
// an earlier print wrote would be asked about on every set-up. Setting up
// writes no file, so in the set-up dialog the file field names a file in an
// empty folder of its own and is not shown; afterwards the printer keeps
// the file it had, or the one the dialog offered, for the Print command to
// offer (and ask about) when it does write.
class SetupWithoutOutputFile : public QObject {
public:
    SetupWithoutOutputFile(QPrintDialog& dialog, QPrinter* printer)
        : dialog_(dialog), printer_(printer), field_(dialog.findChild<QLineEdit*>(QStringLiteral("filename")))
    {
        if (!field_ || !folder_.isValid())
            return;
        offered_ = printer_->outputFileName().isEmpty() ? field_->text() : printer_->outputFileName();
        unused_ = folder_.filePath(QStringLiteral("print.pdf"));
        field_->setText(unused_);
        dialog_.installEventFilter(this);
    }

    ~SetupWithoutOutputFile() override
    {
        if (unused_.isEmpty() || offered_.isEmpty())
            return;
        if (printer_->outputFormat() == QPrinter::PdfFormat && printer_->outputFileName() == unused_)
            printer_->setOutputFileName(offered_);
    }

    // The dialog shows its file row each time it is shown.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &dialog_ && event->type() == QEvent::Show)
            for (const char* name : {"filename", "lOutput", "fileBrowser"})
                if (QWidget* part = dialog_.findChild<QWidget*>(QLatin1String(name)))
                    part->hide();
        return false;
    }

private:
    QPrintDialog& dialog_;
    QPrinter* printer_;
    QLineEdit* field_;
    QTemporaryDir folder_;
    QString offered_;
    QString unused_;
};

// Shows the dialog with the program's own page of choices, and gives the
// printer those choices after OK.
bool ExecWithPrintingChoices(QPrintDialog& dialog)
{
    Printer& printer = CurrentPrinter();
    auto* choices = new PrintingChoices(printer);
    dialog.setOptionTabs({choices});
    choices->FollowPrinterListOf(dialog);
    UnfoldPrintOptions(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    choices->Apply();
    return true;
}

class RealPrintDialogs : public PrintDialogs {
public:
    bool Print(QWidget* owner, QPrinter* printer) override
    {
        QPrintDialog dialog(printer, owner);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        return ExecWithPrintingChoices(dialog);
    }

    // The print dialog chooses the printer, and its Properties the paper
    // and the orientation; here it only sets them up, so its button says OK.
    bool Setup(QWidget* owner, QPrinter* printer) override
    {
        QPrintDialog dialog(printer, owner);
        dialog.setWindowTitle(QPrintDialog::tr("Printer Setup"));
        dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
        for (QDialogButtonBox* buttons : dialog.findChildren<QDialogButtonBox*>())
            if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
                ok->setText(QDialogButtonBox::tr("OK"));
        const SetupWithoutOutputFile withoutFile(dialog, printer);
        return ExecWithPrintingChoices(dialog);
    }
};

}  // namespace

template <>
PrintDialogs& Seam<PrintDialogs>::Real()
{
    static RealPrintDialogs dialogs;
    return dialogs;
}

namespace {

// The closed dialog may stay the active window (the window manager need
// not pick another), and the keys then go nowhere until the window is
// clicked: the window that opened it takes the activation and the
// keyboard back.
void ReturnKeyboardTo(QWidget* owner)
{
    if (!owner)
        return;
    QWidget* window = owner->window();
    window->raise();
    window->activateWindow();
}

}  // namespace

bool ChoosePrintOptions(QWidget* owner, QPrinter* printer)
{
    const bool chosen = Seam<PrintDialogs>::Current().Print(owner, printer);
    // The dialog leaves the device on its own idea of the paper (the
    // driver's default, whatever is chosen); the page is what is chosen.
    CurrentPrinter().KeepDeviceOnChoice();
    ReturnKeyboardTo(owner);
    return chosen;
}

bool ChoosePrinterSetup(QWidget* owner, QPrinter* printer)
{
    const bool chosen = Seam<PrintDialogs>::Current().Setup(owner, printer);
    CurrentPrinter().KeepDeviceOnChoice();
    ReturnKeyboardTo(owner);
    return chosen;
}


}  // namespace platform
