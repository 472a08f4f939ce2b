#include "platform/Printer.h"

#include "platform/PrinterDriver.h"

#include <QCoreApplication>
#include <QHash>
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
        drivers_.clear();
        colordProfiles_.clear();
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

    // Qt lays every queue out at 1200 dpi, whatever its driver says, and
    // its resolution setting never reaches CUPS: the page is measured in
    // the driver's own dots instead, so that the preview, the title and the
    // printed page agree with what the printer does.
    QSize PageSizePixels() const override
    {
        const QPageLayout layout = printer_.pageLayout();
        return QSize(layout.paintRectPixels(qRound(DpiX())).width(),
                     layout.paintRectPixels(qRound(DpiY())).height());
    }

    double DpiX() const override
    {
        const QSize dpi = Chosen().dpi;
        return Orientation() == PageOrientation::Landscape ? dpi.height() : dpi.width();
    }

    double DpiY() const override
    {
        const QSize dpi = Chosen().dpi;
        return Orientation() == PageOrientation::Landscape ? dpi.width() : dpi.height();
    }

    int Resolution() const override { return Chosen().dpi.width(); }
    QList<int> Resolutions() const override { return ResolutionsOf(SelectedQueue()); }
    void SetResolution(int dpi) override
    {
        // A choice the driver does not offer (the dialog's printer changed
        // under it) is no choice.
        const QString queue = SelectedQueue();
        if (!queue.isEmpty() && Resolutions().contains(dpi))
            chosen_.insert(queue, dpi);
    }

    QString ResolutionKeyword() const override
    {
        return Driver(SelectedQueue()).hasPpd ? Chosen().keyword : QString();
    }

    QString MediaKeyword() const override
    {
        const QString queue = SelectedQueue();
        if (queue.isEmpty())
            return {};
        const QSizeF paper = printer_.pageLayout().pageSize().size(QPageSize::Point);
        const PrinterDriver& driver = Driver(queue);
        return driver.hasPpd ? PaperKeyword(driver.papers, paper) : StandardMediaName(paper);
    }

    QList<int> ResolutionsOf(const QString& queue) const override
    {
        QList<int> figures;
        for (const DriverResolution& resolution : Driver(queue).resolutions)
            figures.append(resolution.dpi.width());
        return figures;
    }

    int ChosenResolutionOf(const QString& queue) const override
    {
        return ChosenOf(queue).dpi.width();
    }

    QMap<QString, int> ChosenResolutions() const override { return chosen_; }
    void SetChosenResolutions(const QMap<QString, int>& chosen) override { chosen_ = chosen; }

    Sharpening OutputSharpening() const override { return sharpening_; }
    void SetOutputSharpening(Sharpening sharpening) override { sharpening_ = sharpening; }

    // Asking colord takes a round trip on the system bus (each question
    // waits half a second at most); like the driver, it is asked once per
    // queue until the printer is set anew.
    QString ColordProfileOf(const QString& queue) const override
    {
        if (queue.isEmpty() || queue == PdfPrinterEntry())
            return {};
        auto known = colordProfiles_.constFind(queue);
        if (known == colordProfiles_.cend())
            known = colordProfiles_.insert(queue, platform::ColordProfileOf(queue));
        return *known;
    }
    QMap<QString, QString> ChosenProfiles() const override { return chosenProfiles_; }
    void SetChosenProfiles(const QMap<QString, QString>& chosen) override { chosenProfiles_ = chosen; }
    RenderingIntent Intent() const override { return intent_; }
    void SetIntent(RenderingIntent intent) override { intent_ = intent; }
    bool BlackPointCompensation() const override { return blackPointCompensation_; }
    void SetBlackPointCompensation(bool on) override { blackPointCompensation_ = on; }

    QString QueueName() const override { return SelectedQueue(); }

    QPrinter* Device() override { return &printer_; }

private:
    // The queue the printer prints on; empty for the PDF file. The print
    // dialog changes the device's queue directly, so it is asked each time.
    QString SelectedQueue() const
    {
        return printer_.outputFormat() == QPrinter::PdfFormat ? QString() : printer_.printerName();
    }

    // Asking the print server takes a round trip; each queue's driver is
    // read once while it is selected or shown, and again after the printer
    // is set anew (the server's queues may have changed meanwhile). The
    // window reads it first, so a job that reads it later only looks up.
    const PrinterDriver& Driver(const QString& queue) const
    {
        auto known = drivers_.constFind(queue);
        if (known == drivers_.cend()) {
            PrinterDriver driver;
            if (queue.isEmpty() || !QPrinterInfo::availablePrinterNames().contains(queue))
                driver.resolutions.append({QSize(FallbackResolution, FallbackResolution), QString()});
            else
                driver = ReadQueueDriver(queue);
            known = drivers_.insert(queue, driver);
        }
        return *known;
    }

    DriverResolution ChosenOf(const QString& queue) const
    {
        const PrinterDriver& driver = Driver(queue);
        const int chosen = chosen_.value(queue);
        for (const DriverResolution& resolution : driver.resolutions)
            if (resolution.dpi.width() == chosen)
                return resolution;
        return driver.resolutions.at(driver.defaultResolution);
    }

    DriverResolution Chosen() const { return ChosenOf(SelectedQueue()); }

    QPrinter printer_;
    mutable QHash<QString, PrinterDriver> drivers_;
    QMap<QString, int> chosen_;
    Sharpening sharpening_ = Sharpening::Off;
    mutable QHash<QString, QString> colordProfiles_;
    QMap<QString, QString> chosenProfiles_;
    RenderingIntent intent_ = RenderingIntent::Perceptual;
    bool blackPointCompensation_ = true;
};

SystemPrinter* systemPrinter = nullptr;

// The printer device must go before the application object does.
void ReleaseSystemPrinter()
{
    delete systemPrinter;
    systemPrinter = nullptr;
}

}  // namespace

PrinterColour Printer::ColourOf(const QString& printerName) const
{
    PrinterColour colour;
    colour.intent = Intent();
    colour.blackPointCompensation = BlackPointCompensation();
    colour.profile = ColordProfileOf(printerName);
    if (colour.profile.isEmpty()) {
        // A file moved or deleted since it was chosen leaves the colour to
        // the printer, as it was before the file was chosen.
        const QString chosen = ChosenProfiles().value(printerName);
        if (!chosen.isEmpty() && IsRgbProfile(chosen))
            colour.profile = chosen;
    }
    return colour;
}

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
