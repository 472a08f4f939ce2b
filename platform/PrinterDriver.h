// What a print queue's driver tells about the printer: the resolutions it
// prints at and the papers it knows, read from the queue's PPD through the
// CUPS client library, or from the queue's own attributes when it has no
// PPD (a driverless queue).
#pragma once

#include <QList>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <optional>

namespace platform {

// One resolution the driver offers: dots per inch across and down the
// paper as it is fed, the driver's keyword for it and the name the driver
// shows for it ("Automatic", "720 x 360 DPI"; empty when it has none).
struct DriverResolution {
    QSize dpi;
    QString keyword;
    QString text;

    bool operator==(const DriverResolution&) const = default;
};

// One paper the driver offers: its keyword and its size in points,
// portrait as the driver declares it, the name the driver shows for it,
// whether the printer prints it to its very edges (a borderless size:
// "4x6.Borderless" beside a plain "4x6" of the same size), and the area
// it prints on in points from the sheet's top-left corner (empty when the
// driver does not say: then the whole sheet).
struct DriverPaper {
    QString keyword;
    QSizeF points;
    QString text;
    bool borderless = false;
    QRectF printable;

    bool operator==(const DriverPaper&) const = default;
};

struct PrinterDriver {
    // False for a queue without a PPD of its own: it has no keywords.
    bool hasPpd = false;
    QList<DriverResolution> resolutions;  // never empty
    int defaultResolution = 0;            // index into resolutions
    QList<DriverPaper> papers;
    QString defaultPaper;  // the keyword of the paper the queue starts with
    // Drivers that print borderless as an option of any size rather than
    // as sizes of their own (Gutenprint's "StpFullBleed"): the option's
    // choice that turns it on, empty when the driver has no such option.
    QString borderlessChoice;
};

// The driver's option that prints any size borderless.
inline constexpr char BorderlessOption[] = "StpFullBleed";

// Whether a paper is printed to its edges: its imageable area is the whole
// sheet, or its keyword says so the way drivers name borderless sizes.
[[nodiscard]] bool IsBorderlessPaper(QStringView keyword, QSizeF points, const QRectF& imageable);

// The paper of that keyword; null when the driver has none.
[[nodiscard]] const DriverPaper* PaperOfKeyword(const QList<DriverPaper>& papers, QStringView keyword);

// A printer that tells nothing about its resolution (a raw queue, the PDF
// file) is laid out for 300 dpi: fine enough for photos, and light enough
// to send.
inline constexpr int FallbackResolution = 300;

// The dots per inch a resolution's PostScript code sets
// ("<</HWResolution[720 360]>>setpagedevice" is 720 x 360). Drivers that
// name several resolutions of one figure apart give them keywords of
// figures they do not print at ("361x360dpi"): the code is what the
// printer does. Empty when the code sets none.
[[nodiscard]] std::optional<QSize> ResolutionFromCode(QStringView code);

// The text the dialogs show for a resolution: the driver's own name for
// it, else its figure.
[[nodiscard]] QString ResolutionText(const DriverResolution& resolution);

// The dots per inch a resolution keyword names: "600dpi" is 600 x 600,
// "1440x720dpi" 1440 across and 720 down. Empty for anything else
// ("dpcm" keywords, words such as "High").
[[nodiscard]] std::optional<QSize> ResolutionFromKeyword(QStringView keyword);

// The driver's keyword of the paper of the given size in points, either
// way round; a point of tolerance allows for sizes rounded from
// millimetres. A plain size goes before a borderless one of the same size:
// only a paper chosen by its keyword is borderless. Empty when the driver
// has no such paper.
[[nodiscard]] QString PaperKeyword(const QList<DriverPaper>& papers, QSizeF points);

// The name IPP gives the paper of that size ("na_letter_8.5x11in",
// "iso_a4_210x297mm"), which a driverless queue takes as its media.
[[nodiscard]] QString StandardMediaName(QSizeF points);

// A page of pagePoints (points from the sheet's top-left corner) in pixels
// at dpiX x dpiY: its size is its own measure rounded, wherever it lies, so
// that a page of one paper is always as many pixels (a borderless A4 sheet
// of 595.28 x 841.89 pt is 5953 x 8419 at 720 dpi); its corner is rounded
// on its own.
[[nodiscard]] QRect PagePixels(const QRectF& pagePoints, double dpiX, double dpiY);

// The sheet and the page on it turned to landscape: a quarter turn
// anticlockwise, the sheet's top edge becoming its left.
[[nodiscard]] QRectF LandscapePage(const QRectF& portraitPage, QSizeF portraitSheet);

// Reads a PPD file. Empty when the file cannot be read as a PPD.
[[nodiscard]] std::optional<PrinterDriver> ReadPpdFile(const QString& path);

// The driver of the named queue on the CUPS server: its PPD, else the
// queue's printer-resolution-default attribute, else FallbackResolution.
[[nodiscard]] PrinterDriver ReadQueueDriver(const QString& queueName);

}  // namespace platform
