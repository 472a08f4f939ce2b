// The one printer of the program: the installed printers, the selected one,
// its orientation, and its printable area and resolution. Tests put a
// printer of a fixed page in its place (platform/Seam.h).
#pragma once

#include "platform/ColourProfiles.h"
#include "platform/PaperChoice.h"
#include "platform/PrinterDriver.h"
#include "platform/Seam.h"

#include <QList>
#include <QMap>
#include <QSize>
#include <QRectF>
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
    // inch on each axis, for the selected printer and orientation: the
    // driver's dots at the chosen resolution.
    [[nodiscard]] virtual QSize PageSizePixels() const = 0;
    [[nodiscard]] virtual double DpiX() const = 0;
    [[nodiscard]] virtual double DpiY() const = 0;

    // The printer's own resolution in dots per inch, as its driver (the
    // queue's PPD) declares it, and the resolutions the driver offers (one
    // or none when there is nothing to choose). A driver that prints finer
    // one way than the other ("1440x720dpi") is known here by its figure
    // across the paper as it is fed; choices of one figure across
    // ("720 x 360" and "720 x 720") are told apart by ResolutionChoicesOf.
    [[nodiscard]] virtual int Resolution() const { return int(DpiX()); }
    [[nodiscard]] virtual QList<int> Resolutions() const { return {Resolution()}; }
    virtual void SetResolution(int) {}
    // The driver's own keywords for the chosen resolution and paper, sent
    // with the job as its Resolution and media options. A queue without a
    // PPD (a driverless queue) has no resolution keyword, and its paper is
    // named as IPP names it ("na_letter_8.5x11in"); the PDF file has
    // neither.
    [[nodiscard]] virtual QString ResolutionKeyword() const { return {}; }
    [[nodiscard]] virtual QString MediaKeyword() const { return {}; }
    // The same for a printer by its name, selected or not: the print
    // dialog offers the choice of the printer shown in it before that
    // printer is selected. The chosen resolution is the one chosen earlier
    // for that printer, else its driver's default.
    [[nodiscard]] virtual QList<int> ResolutionsOf(const QString&) const { return Resolutions(); }
    [[nodiscard]] virtual int ChosenResolutionOf(const QString&) const { return Resolution(); }
    // The resolution chosen for each printer, by printer name, by its
    // figure across: a part of Choices().
    [[nodiscard]] virtual QMap<QString, int> ChosenResolutions() const;
    virtual void SetChosenResolutions(const QMap<QString, int>& chosen);
    // The driver's resolutions of a printer by its name, as the dialogs
    // offer them (each with the driver's keyword and its own name for it),
    // the one chosen for it, and the choice for the selected printer.
    [[nodiscard]] virtual QList<DriverResolution> ResolutionChoicesOf(const QString& printerName) const;
    [[nodiscard]] virtual DriverResolution ChosenResolutionChoiceOf(const QString& printerName) const;
    virtual void SetResolutionChoice(const DriverResolution& resolution) { SetResolution(resolution.dpi.width()); }
    // What is chosen for each printer (paper, borderless option and
    // resolution), by printer name, as the settings keep it from one run
    // to the next.
    [[nodiscard]] virtual PaperChoices Choices() const { return {}; }
    virtual void SetChoices(const PaperChoices&) {}
    // Puts the device back on what is chosen for the printer it prints on:
    // the print dialog sets the device to its own idea of the paper (the
    // driver's default) whether the user chose one there or not.
    virtual void KeepDeviceOnChoice() {}
    // The output sharpening chosen with the printing options.
    [[nodiscard]] virtual Sharpening OutputSharpening() const { return Sharpening::Off; }
    virtual void SetOutputSharpening(Sharpening) {}

    // Colour management. colord's profile for a printer's queue, by printer
    // name; asked once while the printer is selected or shown, and again
    // after the printer is set anew.
    [[nodiscard]] virtual QString ColordProfileOf(const QString&) const { return {}; }
    // The ICC file the user chose for each printer, by printer name, as the
    // settings keep it; it counts only while colord has no profile for the
    // printer.
    [[nodiscard]] virtual QMap<QString, QString> ChosenProfiles() const { return {}; }
    virtual void SetChosenProfiles(const QMap<QString, QString>&) {}
    [[nodiscard]] virtual RenderingIntent Intent() const { return RenderingIntent::Perceptual; }
    virtual void SetIntent(RenderingIntent) {}
    [[nodiscard]] virtual bool BlackPointCompensation() const { return true; }
    virtual void SetBlackPointCompensation(bool) {}
    // The profile a printer's pictures are converted to (colord's, else the
    // chosen file while it is there, else none) with the intent and
    // black-point compensation.
    [[nodiscard]] PrinterColour ColourOf(const QString& printerName) const;

    // The print system's queue of the selected printer; empty for the PDF
    // file.
    [[nodiscard]] virtual QString QueueName() const { return {}; }
    // The paper, chosen by the driver's keyword so that a borderless size
    // is told from the plain size it shares its measures with. A queue
    // starts on the paper chosen for it earlier, else on its driver's
    // default; a borderless paper makes the page the whole sheet.
    [[nodiscard]] virtual QList<DriverPaper> PapersOf(const QString&) const { return {}; }
    [[nodiscard]] virtual QString ChosenPaperOf(const QString&) const { return {}; }
    // A keyword the selected printer's driver does not offer is no choice.
    virtual void SetPaper(const QString&) {}
    // Drivers that print any size borderless as an option: whether the
    // named printer has that option, whether it is chosen for it, and the
    // choice for the selected printer.
    [[nodiscard]] virtual bool HasBorderlessOptionOf(const QString&) const { return false; }
    [[nodiscard]] virtual bool BorderlessOptionOf(const QString&) const { return false; }
    virtual void SetBorderlessOption(bool) {}
    // The value the job gives the driver's BorderlessOption; empty when
    // that option is not chosen or the driver has none.
    [[nodiscard]] virtual QString BorderlessOptionValue() const { return {}; }
    // Whether the page is the whole sheet, printed to its edges: a
    // borderless paper or the driver's borderless option.
    [[nodiscard]] virtual bool Borderless() const { return false; }
    // The papers and the borderless option chosen for each printer, by
    // printer name, as the settings keep them from one run to the next.
    // Parts of Choices().
    [[nodiscard]] QMap<QString, QString> ChosenPapers() const;
    void SetChosenPapers(const QMap<QString, QString>& chosen);
    [[nodiscard]] QMap<QString, bool> ChosenBorderlessOptions() const;
    void SetChosenBorderlessOptions(const QMap<QString, bool>& chosen);
    // How far, in millimetres, a picture at a borderless edge is printed
    // past it, so that a sheet fed a little askew shows no white hairline.
    [[nodiscard]] virtual double OversprayMillimetres() const { return DefaultOverspray; }
    virtual void SetOversprayMillimetres(double) {}
    static constexpr double DefaultOverspray = 0.5;
    // Whether the printed page and the page bitmap carry cut marks at the
    // corners of every picture.
    [[nodiscard]] virtual bool CutMarks() const { return false; }
    virtual void SetCutMarks(bool) {}

    // The sheet the page is printed on and where the page lies on it, in
    // millimetres, turned as the page is; the page is the printable area,
    // or the whole sheet when it is borderless. name is the paper's name
    // as the print dialog shows it.
    struct Sheet {
        QString name;
        QSizeF size;
        QRectF page;
    };
    [[nodiscard]] virtual Sheet PaperSheet() const;
    // The same in points, as exactly as the driver gives them: the sheet,
    // and the page on it from its top-left corner, turned as the page is.
    [[nodiscard]] virtual QSizeF SheetPoints() const { return PaperSheet().size * 72.0 / 25.4; }
    [[nodiscard]] virtual QRectF PagePoints() const;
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
