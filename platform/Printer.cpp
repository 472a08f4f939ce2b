#include "platform/Printer.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

namespace platform {
namespace {

QPageLayout::Orientation ToQt(PageOrientation orientation)
{
    return orientation == PageOrientation::Landscape ? QPageLayout::Landscape
                                                     : QPageLayout::Portrait;
}

// The paper people of this locale buy: Letter in the United States, A4
// elsewhere.
QPageSize LocalePaper()
{
    return QLocale().measurementSystem() == QLocale::ImperialUSSystem
               ? QPageSize(QPageSize::Letter)
               : QPageSize(QPageSize::A4);
}

// The system's printers through Qt's print support (CUPS). With no printer
// installed the program still starts: it prints to a PDF file on the
// locale's paper.
class SystemPrinter : public Printer {
public:
    SystemPrinter() : printer_(QPrinter::HighResolution) { SetPrinterIndex(-1); }

    QStringList Printers() const override
    {
        QStringList entries = QPrinterInfo::availablePrinterNames();
        entries.append(PdfPrinterEntry());
        return entries;
    }

    int PrinterIndex() const override
    {
        const QStringList installed = QPrinterInfo::availablePrinterNames();
        if (printer_.outputFormat() == QPrinter::PdfFormat)
            return static_cast<int>(installed.size());
        return static_cast<int>(installed.indexOf(printer_.printerName()));
    }

    void SetPrinterIndex(int index) override
    {
        const QStringList installed = QPrinterInfo::availablePrinterNames();
        QString chosen;
        if (index >= 0 && index < installed.size()) {
            chosen = installed.at(index);
        } else if (index != installed.size()) {
            chosen = QPrinterInfo::defaultPrinterName();
            if (!installed.contains(chosen))
                chosen = installed.isEmpty() ? QString() : installed.first();
        }
        // Changing the printer may bring the new printer's own defaults;
        // the orientation is the user's and stays.
        const PageOrientation orientation = Orientation();
        if (chosen.isEmpty()) {
            printer_.setOutputFormat(QPrinter::PdfFormat);
            printer_.setPageSize(LocalePaper());
        } else {
            printer_.setOutputFormat(QPrinter::NativeFormat);
            printer_.setPrinterName(chosen);
        }
        SetOrientation(orientation);
    }

    PageOrientation Orientation() const override
    {
        return printer_.pageLayout().orientation() == QPageLayout::Landscape
                   ? PageOrientation::Landscape
                   : PageOrientation::Portrait;
    }

    void SetOrientation(PageOrientation orientation) override
    {
        printer_.setPageOrientation(ToQt(orientation));
    }

    QSize PageSizePixels() const override
    {
        return printer_.pageLayout().paintRectPixels(printer_.resolution()).size();
    }

    double DpiX() const override { return printer_.resolution(); }
    double DpiY() const override { return printer_.resolution(); }
    QPrinter* Device() override { return &printer_; }

private:
    QPrinter printer_;
};

SystemPrinter* systemPrinter = nullptr;

// The printer device must go before the application object does.
void ReleaseSystemPrinter()
{
    delete systemPrinter;
    systemPrinter = nullptr;
}

}  // namespace

QString PdfPrinterEntry() { return QStringLiteral("Print to File (PDF)"); }

template <>
Printer& Seam<Printer>::Real()
{
    if (!systemPrinter) {
        systemPrinter = new SystemPrinter;
        qAddPostRoutine(ReleaseSystemPrinter);
    }
    return *systemPrinter;
}

Printer& CurrentPrinter() { return Seam<Printer>::Current(); }


}  // namespace platform
