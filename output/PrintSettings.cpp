#include "output/PrintSettings.h"

#include "output/OutputResolution.h"
#include "output/PrinterCalibration.h"

#include <QPageLayout>
#include <QPrinter>
#include <algorithm>
#include <cmath>

namespace {

Sides SidesOf(QPrinter::DuplexMode duplex, QPageLayout::Orientation orientation)
{
    switch (duplex) {
    case QPrinter::DuplexLongSide:
        return Sides::LongEdge;
    case QPrinter::DuplexShortSide:
        return Sides::ShortEdge;
    case QPrinter::DuplexAuto:
        // Turning the sheet over its longer side keeps the back upright
        // for the page as it stands.
        return orientation == QPageLayout::Landscape ? Sides::ShortEdge : Sides::LongEdge;
    default:
        return Sides::OneSided;
    }
}

QString SidesValue(Sides sides)
{
    switch (sides) {
    case Sides::LongEdge:
        return QStringLiteral("two-sided-long-edge");
    case Sides::ShortEdge:
        return QStringLiteral("two-sided-short-edge");
    default:
        return QStringLiteral("one-sided");
    }
}

}  // namespace

PrintSettings PrintSettingsOf(QPrinter& printer, const platform::Printer& chosen)
{
    PrintSettings settings;
    const QPageLayout layout = printer.pageLayout();
    settings.file = printer.outputFileName();
    settings.queue = settings.file.isEmpty() ? printer.printerName() : QString();
    settings.title = printer.docName().isEmpty() ? QStringLiteral("Zolleta page") : printer.docName();
    // The sheet and the page on it as the driver measures them (Qt's
    // layout has them in whole points): a borderless page is the whole
    // sheet, and its pictures at the edges run past them.
    settings.paperPoints = chosen.SheetPoints();
    settings.dpi = OutputResolution(chosen.Resolution());
    settings.printable = platform::PagePixels(chosen.PagePoints(), settings.dpi, settings.dpi);
    if (chosen.Borderless()) {
        settings.placement.bleedEdges = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge;
        settings.placement.overspray = OversprayPixels(chosen.OversprayMillimetres(), settings.dpi);
        settings.borderlessOption = chosen.BorderlessOptionValue();
    }
    settings.grey = printer.colorMode() == QPrinter::GrayScale;
    settings.copies = std::max(1, printer.copyCount());
    settings.sides = SidesOf(printer.duplex(), layout.orientation());
    // Without a keyword of the driver's, the paper's common name ("A4",
    // "Letter"), which the print system knows too: the sheet must be the
    // page's, or the page would be centred on another.
    settings.mediaKeyword = chosen.MediaKeyword();
    if (settings.mediaKeyword.isEmpty())
        settings.mediaKeyword = layout.pageSize().key();
    settings.resolutionKeyword = chosen.ResolutionKeyword();
    settings.sharpening = chosen.OutputSharpening();
    settings.cutMarks = chosen.CutMarks();
    if (!settings.queue.isEmpty())
        settings.colour = chosen.ColourOf(settings.queue);
    // What the user measured on this printer's calibration page for this
    // paper makes every print on it true to size.
    ApplyCalibration(Calibrations().Of(CalibratedPrinterName(printer), settings.mediaKeyword), settings.dpi,
                     settings.placement);
    return settings;
}

int OversprayPixels(double millimetres, int dpi)
{
    if (millimetres <= 0.0)
        return 0;
    return std::max(1, int(std::lround(millimetres / 25.4 * dpi)));
}

QList<platform::JobOption> JobOptionsOf(const PrintSettings& settings)
{
    QList<platform::JobOption> options;
    if (!settings.mediaKeyword.isEmpty())
        options.append({QStringLiteral("media"), settings.mediaKeyword});
    if (!settings.borderlessOption.isEmpty())
        options.append({QString::fromLatin1(platform::BorderlessOption), settings.borderlessOption});
    if (!settings.resolutionKeyword.isEmpty()) {
        options.append({QStringLiteral("Resolution"), settings.resolutionKeyword});
        // A queue with a driver of its own takes its colour from the
        // driver's colour model as well.
        options.append({QStringLiteral("ColorModel"), settings.grey ? QStringLiteral("Gray") : QStringLiteral("RGB")});
    }
    options.append({QStringLiteral("copies"), QString::number(settings.copies)});
    options.append({QStringLiteral("print-color-mode"),
                    settings.grey ? QStringLiteral("monochrome") : QStringLiteral("color")});
    options.append({QStringLiteral("sides"), SidesValue(settings.sides)});
    options.append({QStringLiteral("print-scaling"), QStringLiteral("none")});
    // The pictures are in the printer's colours already: the option (by its
    // presence alone) keeps the print system's filters from converting them
    // with the same profile again. Without a profile of ours, the colour is
    // the print system's, as it always was.
    if (!settings.colour.profile.isEmpty())
        options.append({QStringLiteral("cm-calibration"), QStringLiteral("true")});
    return options;
}
