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

RealPrintDialogs realDialogs;
PrintDialogs* current = &realDialogs;

}  // namespace

bool ChoosePrintOptions(QWidget* owner, QPrinter* printer) { return current->Print(owner, printer); }

bool ChoosePrinterSetup(QWidget* owner, QPrinter* printer) { return current->Setup(owner, printer); }

ScriptedPrintDialogs::ScriptedPrintDialogs() : previous_(current) { current = this; }

ScriptedPrintDialogs::~ScriptedPrintDialogs() { current = previous_; }

bool ScriptedPrintDialogs::Answer(QPrinter* printer)
{
    if (answers_.empty())
        return false;
    ScriptedPrintAnswer answer = std::move(answers_.front());
    answers_.pop_front();
    if (answer.choose)
        answer.choose(printer);
    return answer.ok;
}

bool ScriptedPrintDialogs::Print(QWidget*, QPrinter* printer)
{
    ++printShown_;
    return Answer(printer);
}

bool ScriptedPrintDialogs::Setup(QWidget*, QPrinter* printer)
{
    ++setupShown_;
    return Answer(printer);
}

}  // namespace platform
