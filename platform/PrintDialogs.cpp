#include "platform/PrintDialogs.h"

#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace platform {
namespace {

class RealPrintDialogs : public PrintDialogs {
public:
    bool Print(QWidget* owner, QPrinter* printer) override
    {
        QPrintDialog dialog(printer, owner);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        return dialog.exec() == QDialog::Accepted;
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
        return dialog.exec() == QDialog::Accepted;
    }
};

}  // namespace

template <>
PrintDialogs& Seam<PrintDialogs>::Real()
{
    static RealPrintDialogs dialogs;
    return dialogs;
}

bool ChoosePrintOptions(QWidget* owner, QPrinter* printer)
{
    return Seam<PrintDialogs>::Current().Print(owner, printer);
}

bool ChoosePrinterSetup(QWidget* owner, QPrinter* printer)
{
    return Seam<PrintDialogs>::Current().Setup(owner, printer);
}


}  // namespace platform
