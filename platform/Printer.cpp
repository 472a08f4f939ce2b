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

// Qt measures its standard sizes in whole points, but defines them in
// millimetres or inches: A4 is 595.28 x 841.89 pt, not 595 x 842.
QRectF InPoints(const QRectF& millimetres)
{
    constexpr double PointsPerMillimetre = 72.0 / 25.4;
    return QRectF(millimetres.topLeft() * PointsPerMillimetre, millimetres.size() * PointsPerMillimetre);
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
    QSize PageSizePixels() const override { return PagePixels(PagePoints(), DpiX(), DpiY()).size(); }

    // The driver's own measures of its paper, in fractions of a point where
    // it gives them; Qt's page sizes are whole points. Without a driver's
    // paper (the PDF file, a driverless queue) Qt's layout is all there is.
    QSizeF SheetPoints() const override
    {
        if (const DriverPaper* paper = ChosenDriverPaper())
            return Turned(paper->points);
        return InPoints(printer_.pageLayout().fullRect(QPageLayout::Millimeter)).size();
    }

    QRectF PagePoints() const override
    {
        if (const DriverPaper* paper = ChosenDriverPaper()) {
            const QRectF page = Borderless() || paper->printable.isEmpty() ? QRectF(QPointF(), paper->points)
                                                                            : paper->printable;
            return Orientation() == PageOrientation::Landscape ? LandscapePage(page, paper->points) : page;
        }
        const QPageLayout layout = printer_.pageLayout();
        return InPoints(Borderless() ? layout.fullRect(QPageLayout::Millimeter)
                                     : layout.paintRect(QPageLayout::Millimeter));
    }

    Sheet PaperSheet() const override
    {
        constexpr double MillimetresPerPoint = 25.4 / 72.0;
        const QRectF page = PagePoints();
        const DriverPaper* paper = ChosenDriverPaper();
        return {paper ? paper->text : printer_.pageLayout().pageSize().name(), SheetPoints() * MillimetresPerPoint,
                QRectF(page.topLeft() * MillimetresPerPoint, page.size() * MillimetresPerPoint)};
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
        // under it) is no choice. Of several of that figure across, the
        // driver's default, else the first.
        const QString queue = SelectedQueue();
        if (queue.isEmpty())
            return;
        const PrinterDriver& driver = Driver(queue);
        const DriverResolution& standard = driver.resolutions.at(driver.defaultResolution);
        if (standard.dpi.width() == dpi)
            return SetResolutionChoice(standard);
        for (const DriverResolution& resolution : driver.resolutions)
            if (resolution.dpi.width() == dpi)
                return SetResolutionChoice(resolution);
    }

    QList<DriverResolution> ResolutionChoicesOf(const QString& queue) const override
    {
        return Driver(queue).resolutions;
    }
    DriverResolution ChosenResolutionChoiceOf(const QString& queue) const override { return ChosenOf(queue); }
    void SetResolutionChoice(const DriverResolution& resolution) override
    {
        const QString queue = SelectedQueue();
        if (queue.isEmpty() || !Driver(queue).resolutions.contains(resolution))
            return;
        // A driver without keywords has one resolution, known by its figure.
        choices_[queue].resolution =
            resolution.keyword.isEmpty() ? QString::number(resolution.dpi.width()) : resolution.keyword;
    }

    PaperChoices Choices() const override { return choices_; }
    void SetChoices(const PaperChoices& choices) override
    {
        choices_ = choices;
        ApplyPaper();
    }

    void KeepDeviceOnChoice() override { ApplyPaper(); }

    QString ResolutionKeyword() const override
    {
        return Driver(SelectedQueue()).hasPpd ? Chosen().keyword : QString();
    }

    // The paper chosen for the queue, not the device's: the print dialog
    // puts the device on the driver's default paper whatever is chosen.
    QString MediaKeyword() const override
    {
        const QString queue = SelectedQueue();
        if (queue.isEmpty())
            return {};
        const PrinterDriver& driver = Driver(queue);
        if (driver.papers.isEmpty()) {
            const QString standard = StandardMediaName(printer_.pageLayout().pageSize().size(QPageSize::Point));
            return standard;
        }
        return PaperOf(queue);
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

    // The figure of each chosen resolution as its driver sets it.
    QMap<QString, int> ChosenResolutions() const override
    {
        QMap<QString, int> figures;
        for (auto choice = choices_.cbegin(); choice != choices_.cend(); ++choice)
            if (!choice->resolution.isEmpty())
                figures.insert(choice.key(), ChosenOf(choice.key()).dpi.width());
        return figures;
    }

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

    QString ChosenPaperOf(const QString& queue) const override { return PaperOf(queue); }

    void SetPaper(const QString& keyword) override
    {
        const QString queue = SelectedQueue();
        if (queue.isEmpty() || !PaperOfKeyword(Driver(queue).papers, keyword))
            return;
        choices_[queue].paper = keyword;
        ApplyPaper();
    }

    bool HasBorderlessOptionOf(const QString& queue) const override
    {
        return !Driver(queue).borderlessChoice.isEmpty();
    }

    bool BorderlessOptionOf(const QString& queue) const override
    {
        return HasBorderlessOptionOf(queue) && choices_.value(queue).borderlessOption;
    }

    void SetBorderlessOption(bool borderless) override
    {
        const QString queue = SelectedQueue();
        if (!HasBorderlessOptionOf(queue))
            return;
        choices_[queue].borderlessOption = borderless;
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
        const DriverPaper* paper = ChosenDriverPaper();
        return (paper && paper->borderless) || BorderlessOptionOf(queue);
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
        const QString keyword = PaperOf(queue);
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

    // The resolution chosen for the queue by its keyword, or by its figure
    // across as older settings kept it (of several, the driver's default
    // first); else the driver's default.
    DriverResolution ChosenOf(const QString& queue) const
    {
        const PrinterDriver& driver = Driver(queue);
        const DriverResolution& standard = driver.resolutions.at(driver.defaultResolution);
        const QString chosen = choices_.value(queue).resolution;
        if (chosen.isEmpty())
            return standard;
        for (const DriverResolution& resolution : driver.resolutions)
            if (!resolution.keyword.isEmpty() && resolution.keyword == chosen)
                return resolution;
        bool isFigure = false;
        const int figure = chosen.toInt(&isFigure);
        if (!isFigure)
            return standard;
        if (standard.dpi.width() == figure)
            return standard;
        for (const DriverResolution& resolution : driver.resolutions)
            if (resolution.dpi.width() == figure)
                return resolution;
        return standard;
    }

    // The keyword of the paper chosen for the queue, while its driver has
    // that paper; else the driver's default.
    QString PaperOf(const QString& queue) const
    {
        const PrinterDriver& driver = Driver(queue);
        const QString chosen = choices_.value(queue).paper;
        if (PaperOfKeyword(driver.papers, chosen))
            return chosen;
        if (PaperOfKeyword(driver.papers, driver.defaultPaper) || driver.papers.isEmpty())
            return driver.defaultPaper;
        return driver.papers.first().keyword;
    }

    // The driver's paper the selected queue prints on; null for the PDF
    // file and a queue without a driver of its own.
    const DriverPaper* ChosenDriverPaper() const
    {
        const QString queue = SelectedQueue();
        if (queue.isEmpty())
            return nullptr;
        return PaperOfKeyword(Driver(queue).papers, PaperOf(queue));
    }

    QSizeF Turned(QSizeF portrait) const
    {
        return Orientation() == PageOrientation::Landscape ? portrait.transposed() : portrait;
    }

    DriverResolution Chosen() const { return ChosenOf(SelectedQueue()); }

    QPrinter printer_;
    mutable QHash<QString, PrinterDriver> drivers_;
    PaperChoices choices_;
    Sharpening sharpening_ = Sharpening::Off;
    mutable QHash<QString, QString> colordProfiles_;
    QMap<QString, QString> chosenProfiles_;
    RenderingIntent intent_ = RenderingIntent::Perceptual;
    bool blackPointCompensation_ = true;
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

QRectF Printer::PagePoints() const
{
    constexpr double PointsPerMillimetre = 72.0 / 25.4;
    const QRectF page = PaperSheet().page;
    return QRectF(page.topLeft() * PointsPerMillimetre, page.size() * PointsPerMillimetre);
}

namespace {

// The part of each printer's choice that value picks out, where it is set.
template <typename Value, typename Part>
QMap<QString, Value> PartOf(const PaperChoices& choices, Part part)
{
    QMap<QString, Value> parts;
    for (auto choice = choices.cbegin(); choice != choices.cend(); ++choice)
        if (const Value value = part(*choice); value != Value())
            parts.insert(choice.key(), value);
    return parts;
}

// The choices with that part of each replaced by chosen (cleared where
// chosen has none).
template <typename Value, typename Assign>
PaperChoices WithPart(PaperChoices choices, const QMap<QString, Value>& chosen, Assign assign)
{
    for (auto choice = choices.begin(); choice != choices.end(); ++choice)
        assign(*choice, chosen.value(choice.key()));
    for (auto value = chosen.cbegin(); value != chosen.cend(); ++value)
        assign(choices[value.key()], value.value());
    return choices;
}

}  // namespace

QMap<QString, QString> Printer::ChosenPapers() const
{
    return PartOf<QString>(Choices(), [](const PaperChoice& choice) { return choice.paper; });
}

void Printer::SetChosenPapers(const QMap<QString, QString>& chosen)
{
    SetChoices(WithPart(Choices(), chosen, [](PaperChoice& choice, const QString& paper) { choice.paper = paper; }));
}

QMap<QString, bool> Printer::ChosenBorderlessOptions() const
{
    return PartOf<bool>(Choices(), [](const PaperChoice& choice) { return choice.borderlessOption; });
}

void Printer::SetChosenBorderlessOptions(const QMap<QString, bool>& chosen)
{
    SetChoices(WithPart(Choices(), chosen, [](PaperChoice& choice, bool on) { choice.borderlessOption = on; }));
}

// A keyword is known by its figure only to its driver: what is kept by a
// figure is told here.
QMap<QString, int> Printer::ChosenResolutions() const
{
    return PartOf<int>(Choices(), [](const PaperChoice& choice) { return choice.resolution.toInt(); });
}

void Printer::SetChosenResolutions(const QMap<QString, int>& chosen)
{
    SetChoices(WithPart(Choices(), chosen, [](PaperChoice& choice, int dpi) {
        choice.resolution = dpi > 0 ? QString::number(dpi) : QString();
    }));
}

QList<DriverResolution> Printer::ResolutionChoicesOf(const QString& printerName) const
{
    QList<DriverResolution> choices;
    for (const int dpi : ResolutionsOf(printerName))
        choices.append({QSize(dpi, dpi), QString()});
    return choices;
}

DriverResolution Printer::ChosenResolutionChoiceOf(const QString& printerName) const
{
    const int dpi = ChosenResolutionOf(printerName);
    return {QSize(dpi, dpi), QString()};
}

PrinterColour Printer::ColourOf(const QString& printerName) const
{
    PrinterColour colour;
    colour.intent = Intent();
    colour.blackPointCompensation = BlackPointCompensation();
    colour.profile = ColordProfileOf(printerName);
    if (colour.profile.isEmpty()) {
        // A file moved, deleted or damaged since it was chosen leaves the
        // colour to the printer, as it was before the file was chosen; the
        // print says so first.
        const QString chosen = ChosenProfiles().value(printerName);
        const ProfileFault fault = chosen.isEmpty() ? ProfileFault::None : PrinterProfileFault(chosen);
        if (!chosen.isEmpty() && fault == ProfileFault::None)
            colour.profile = chosen;
        else if (!chosen.isEmpty()) {
            colour.unusableProfile = chosen;
            colour.unusableBecause = fault;
        }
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
