// The system's print and set-up dialogs with a PDF file printer whose file
// an earlier print wrote: setting up asks nothing about that file and
// leaves it to the printer, while printing still asks before overwriting it.
#include "platform/PrintDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Stands in for the person at the dialog: presses OK once, answers No to
// every question, and cancels the dialog once a question has come.
class DialogHand {
public:
    DialogHand()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Act(); });
        timer_.start(20);
    }

    QStringList questions;

private:
    void Act()
    {
        QWidget* modal = QApplication::activeModalWidget();
        // A dialog this hand cannot work is closed rather than left to hang
        // the run; the test then fails on what it expected.
        if (++ticks_ > 500) {
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            QAbstractButton* no = box->button(QMessageBox::No);
            if (no && box != answered_) {
                answered_ = box;
                questions << box->text();
                QMetaObject::invokeMethod(no, &QAbstractButton::click, Qt::QueuedConnection);
            }
        } else if (auto* dialog = qobject_cast<QPrintDialog*>(modal)) {
            if (!questions.isEmpty() || pressedOk_) {
                dialog->reject();
                return;
            }
            for (QDialogButtonBox* buttons : dialog->findChildren<QDialogButtonBox*>())
                if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) {
                    pressedOk_ = true;
                    // Later, from the event loop: a timer does not fire again
                    // while its handler runs, and the question comes up inside
                    // the click.
                    QMetaObject::invokeMethod(ok, &QPushButton::click, Qt::QueuedConnection);
                    return;
                }
        }
    }

    QTimer timer_;
    int ticks_ = 0;
    bool pressedOk_ = false;
    QPointer<QMessageBox> answered_;
};

struct DialogCase {
    const char* name;
    bool (*show)(QWidget*, QPrinter*);
    bool accepted;
    int questions;
};

class PdfFileAlreadyWritten : public ::testing::TestWithParam<DialogCase> {};

TEST_P(PdfFileAlreadyWritten, OnlyPrintingAsksAboutIt)
{
    const DialogCase& c = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString written = folder.filePath(QStringLiteral("print.pdf"));
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\n");
    file.close();

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(written);

    DialogHand hand;
    EXPECT_EQ(c.show(nullptr, &printer), c.accepted);
    EXPECT_EQ(hand.questions.size(), c.questions) << hand.questions.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer.outputFileName(), written) << "the Print command offers the file again";
    EXPECT_EQ(QFile(written).size(), 9) << "the file is left as it was";
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, PdfFileAlreadyWritten,
    ::testing::Values(DialogCase{"SetupAsksNothing", &platform::ChoosePrinterSetup, true, 0},
                      DialogCase{"PrintAsksBeforeOverwriting", &platform::ChoosePrintOptions, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
