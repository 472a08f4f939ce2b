// What a print queue's driver tells about the printer: the resolutions it
// prints at and the papers it knows, read from the queue's PPD through the
// CUPS client library, or from the queue's own attributes when it has no
// PPD (a driverless queue).
#pragma once

#include <QList>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <optional>

namespace platform {

// One resolution the driver offers: dots per inch across and down the
// paper as it is fed, and the driver's keyword for it.
struct DriverResolution {
    QSize dpi;
    QString keyword;

    bool operator==(const DriverResolution&) const = default;
};

// One paper the driver offers: its keyword and its size in points,
// portrait as the driver declares it, the name the driver shows for it,
// and whether the printer prints it to its very edges (a borderless
// size: "4x6.Borderless" beside a plain "4x6" of the same size).
struct DriverPaper {
    QString keyword;
    QSizeF points;
    QString text;
    bool borderless = false;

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

// Reads a PPD file. Empty when the file cannot be read as a PPD.
[[nodiscard]] std::optional<PrinterDriver> ReadPpdFile(const QString& path);

// The driver of the named queue on the CUPS server: its PPD, else the
// queue's printer-resolution-default attribute, else FallbackResolution.
[[nodiscard]] PrinterDriver ReadQueueDriver(const QString& queueName);

}  // namespace platform
