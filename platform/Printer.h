// The one printer of the program: the installed printers, the selected one,
// its orientation, and its printable area and resolution. Tests put a
// printer of a fixed page in its place (platform/Seam.h).
#pragma once

#include "platform/Seam.h"

#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QPrinter;

namespace platform {

enum class PageOrientation { Portrait = 0, Landscape = 1 };

// How much the printed pictures are sharpened after they are resampled to
// the printer's pixels.
enum class Sharpening { Off = 0, Low = 1, Standard = 2, High = 3 };

class Printer {
public:
    virtual ~Printer() = default;

    // The installed printers' entries; the PDF file printer is the last.
    [[nodiscard]] virtual QStringList Printers() const = 0;
    // Index into Printers() of the selected printer.
    [[nodiscard]] virtual int PrinterIndex() const = 0;
    // -1, or an index outside the list, selects the default printer.
    virtual void SetPrinterIndex(int index) = 0;

    [[nodiscard]] virtual PageOrientation Orientation() const = 0;
    virtual void SetOrientation(PageOrientation orientation) = 0;

    // The printable area in the printer's own pixels, and its pixels per
    // inch on each axis, for the selected printer and orientation.
    [[nodiscard]] virtual QSize PageSizePixels() const = 0;
    [[nodiscard]] virtual double DpiX() const = 0;
    [[nodiscard]] virtual double DpiY() const = 0;

    // The printer's own resolution in dots per inch, as its driver (the
    // queue's PPD) declares it, and the resolutions the driver offers (one
    // or none when there is nothing to choose).
    [[nodiscard]] virtual int Resolution() const { return int(DpiX()); }
    [[nodiscard]] virtual QList<int> Resolutions() const { return {Resolution()}; }
    virtual void SetResolution(int) {}
    // The driver's own keywords for the chosen resolution and paper, sent
    // with the job as its Resolution and media options; empty when the
    // queue has no driver of its own (a driverless queue, the PDF file).
    [[nodiscard]] virtual QString ResolutionKeyword() const { return {}; }
    [[nodiscard]] virtual QString MediaKeyword() const { return {}; }
    // The output sharpening chosen with the printing options.
    [[nodiscard]] virtual Sharpening OutputSharpening() const { return Sharpening::Off; }
    virtual void SetOutputSharpening(Sharpening) {}

    // The device itself, for the print and page setup dialogs and for
    // painting the printed page.
    [[nodiscard]] virtual QPrinter* Device() = 0;
};

template <>
Printer& Seam<Printer>::Real();

// The printer the program uses: the system's, or a test's stand-in.
Printer& CurrentPrinter();

// The entry under which Qt's PDF file printer appears in the list.
QString PdfPrinterEntry();


}  // namespace platform
