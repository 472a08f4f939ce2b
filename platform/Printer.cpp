#include "platform/Printer.h"

#include "platform/InstalledPrinters.h"

#include "platform/PrinterDriver.h"

#include <QCoreApplication>
#include <QHash>
#include <QLocale>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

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
        QStringList entries = InstalledPrinterNames();
        entries.append(PdfPrinterEntry());
        return entries;
    }

    int PrinterIndex() const override
    {
        const QStringList installed = InstalledPrinterNames();
        if (printer_.outputFormat() == QPrinter::PdfFormat)
            return static_cast<int>(installed.size());
        return static_cast<int>(installed.indexOf(printer_.printerName()));
    }

    void SetPrinterIndex(int index) override
    {
        const QStringList installed = InstalledPrinterNames();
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
        ApplyPaper();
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
        const bool whole = Borderless();
        const auto area = [&](double dpi) {
            return whole ? layout.fullRectPixels(qRound(dpi)) : layout.paintRectPixels(qRound(dpi));
        };
        return QSize(area(DpiX()).width(), area(DpiY()).height());
    }

    Sheet PaperSheet() const override
    {
        const QPageLayout layout = printer_.pageLayout();
        const QRectF sheet = layout.fullRect(QPageLayout::Millimeter);
        return {layout.pageSize().name(), sheet.size(),
                Borderless() ? sheet : layout.paintRect(QPageLayout::Millimeter)};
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
        const QPageSize pageSize = printer_.pageLayout().pageSize();
        const QSizeF paper = pageSize.size(QPageSize::Point);
        const PrinterDriver& driver = Driver(queue);
        if (!driver.hasPpd)
            return StandardMediaName(paper);
        // Qt keeps the driver's keyword as the key of the sizes it lists: a
        // borderless size is known by it alone.
        if (const DriverPaper* chosen = PaperOfKeyword(driver.papers, pageSize.key());
            chosen && PaperKeyword({*chosen}, paper) == chosen->keyword)
            return chosen->keyword;
        return PaperKeyword(driver.papers, paper);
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
    // waits half a second at most): the print commands ask it in a job
    // before the dialog, and this reads the answer, once per queue until
    // the printer is set anew.
    QString ColordProfileOf(const QString& queue) const override
    {
        if (queue.isEmpty() || queue == PdfPrinterEntry())
            return {};
        auto known = colordProfiles_.constFind(queue);
        if (known == colordProfiles_.cend())
            known = colordProfiles_.insert(queue, platform::KnownColordProfileOf(queue));
        return *known;
    }
    QMap<QString, QString> ChosenProfiles() const override { return chosenProfiles_; }
    void SetChosenProfiles(const QMap<QString, QString>& chosen) override { chosenProfiles_ = chosen; }
    RenderingIntent Intent() const override { return intent_; }
    void SetIntent(RenderingIntent intent) override { intent_ = intent; }
    bool BlackPointCompensation() const override { return blackPointCompensation_; }
    void SetBlackPointCompensation(bool on) override { blackPointCompensation_ = on; }

    QString QueueName() const override { return SelectedQueue(); }
    QList<DriverPaper> PapersOf(const QString& queue) const override { return Driver(queue).papers; }

    QString ChosenPaperOf(const QString& queue) const override
    {
        // The selected printer's paper is the device's: the print dialog's
        // own paper list may have changed it.
        if (!queue.isEmpty() && queue == SelectedQueue())
            return MediaKeyword();
        const PrinterDriver& driver = Driver(queue);
        const QString chosen = papers_.value(queue);
        return PaperOfKeyword(driver.papers, chosen) ? chosen : driver.defaultPaper;
    }

    void SetPaper(const QString& keyword) override
    {
        const QString queue = SelectedQueue();
        if (queue.isEmpty() || !PaperOfKeyword(Driver(queue).papers, keyword))
            return;
        papers_.insert(queue, keyword);
        ApplyPaper();
    }

    bool HasBorderlessOptionOf(const QString& queue) const override
    {
        return !Driver(queue).borderlessChoice.isEmpty();
    }

    bool BorderlessOptionOf(const QString& queue) const override
    {
        return HasBorderlessOptionOf(queue) && borderlessOptions_.value(queue);
    }

    void SetBorderlessOption(bool borderless) override
    {
        const QString queue = SelectedQueue();
        if (!HasBorderlessOptionOf(queue))
            return;
        borderlessOptions_.insert(queue, borderless);
        ApplyMargins();
    }

    QString BorderlessOptionValue() const override
    {
        const QString queue = SelectedQueue();
        return BorderlessOptionOf(queue) ? Driver(queue).borderlessChoice : QString();
    }

    bool Borderless() const override
    {
        const QString queue = SelectedQueue();
        if (queue.isEmpty())
            return false;
        const DriverPaper* paper = PaperOfKeyword(Driver(queue).papers, MediaKeyword());
        return (paper && paper->borderless) || BorderlessOptionOf(queue);
    }

    QMap<QString, QString> ChosenPapers() const override { return papers_; }
    void SetChosenPapers(const QMap<QString, QString>& chosen) override
    {
        papers_ = chosen;
        ApplyPaper();
    }

    QMap<QString, bool> ChosenBorderlessOptions() const override { return borderlessOptions_; }
    void SetChosenBorderlessOptions(const QMap<QString, bool>& chosen) override
    {
        borderlessOptions_ = chosen;
        ApplyMargins();
    }

    double OversprayMillimetres() const override { return oversprayMillimetres_; }
    void SetOversprayMillimetres(double millimetres) override { oversprayMillimetres_ = std::max(0.0, millimetres); }
    bool CutMarks() const override { return cutMarks_; }
    void SetCutMarks(bool on) override { cutMarks_ = on; }

    QPrinter* Device() override { return &printer_; }

private:
    // Puts the selected queue on the paper chosen for it, else on its
    // driver's default. Only the size object Qt lists for the queue
    // carries the driver's keyword: a size made from its measures would be
    // the plain size, never the borderless one.
    void ApplyPaper()
    {
        const QString queue = SelectedQueue();
        if (queue.isEmpty())
            return;
        const PrinterDriver& driver = Driver(queue);
        QString keyword = papers_.value(queue);
        if (!PaperOfKeyword(driver.papers, keyword))
            keyword = driver.defaultPaper;
        const QList<QPageSize> listed = QPrinterInfo::printerInfo(queue).supportedPageSizes();
        for (const QPageSize& size : listed)
            if (size.key() == keyword) {
                printer_.setPageSize(size);
                break;
            }
        ApplyMargins();
    }

    // Qt keeps the margins of the size chosen before: a borderless page has
    // none, any other the least its paper needs.
    void ApplyMargins()
    {
        // The PDF file keeps Qt's margins: its page may be printed later on
        // any printer.
        if (SelectedQueue().isEmpty())
            return;
        const QPageLayout layout = printer_.pageLayout();
        const QMarginsF margins = Borderless() ? QMarginsF() : layout.minimumMargins();
        if (layout.margins() != margins)
            printer_.setPageMargins(margins, layout.units());
    }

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
            if (queue.isEmpty() || !InstalledPrinterNames().contains(queue))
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
    QMap<QString, QString> papers_;
    QMap<QString, bool> borderlessOptions_;
    double oversprayMillimetres_ = DefaultOverspray;
    bool cutMarks_ = false;
};

SystemPrinter* systemPrinter = nullptr;

// The printer device must go before the application object does.
void ReleaseSystemPrinter()
{
    delete systemPrinter;
    systemPrinter = nullptr;
}

}  // namespace

Printer::Sheet Printer::PaperSheet() const
{
    // A printer that knows nothing of its sheet prints on its printable
    // area alone.
    const QSize page = PageSizePixels();
    if (DpiX() <= 0.0 || DpiY() <= 0.0)
        return {};
    const QSizeF size(page.width() / DpiX() * 25.4, page.height() / DpiY() * 25.4);
    return {QString(), size, QRectF(QPointF(0.0, 0.0), size)};
}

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
