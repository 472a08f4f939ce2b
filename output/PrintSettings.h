// What a print needs to know of the printer, taken on the window's thread
// when the print dialog closes, so that the page is made beside the window
// without touching the printer object.
#pragma once

#include "output/PrintPlacement.h"
#include "platform/CupsJob.h"
#include "platform/Printer.h"

#include <QList>
#include <QRect>
#include <QSizeF>
#include <QString>

class QPrinter;

enum class Sides { OneSided, LongEdge, ShortEdge };

struct PrintSettings {
    QString queue;  // the print system's queue; empty when a file is written
    QString file;   // the PDF file printed to, when one is
    QString title;
    QSizeF paperPoints;    // the whole sheet, turned as the page is
    QRect printable;       // the printable area on the sheet, in output pixels
    int dpi = 300;         // output pixels per inch
    bool grey = false;
    int copies = 1;
    Sides sides = Sides::OneSided;
    QString mediaKeyword;       // the driver's keyword of the paper
    QString resolutionKeyword;  // the driver's keyword of its resolution
    QString borderlessOption;   // the value of the driver's borderless option, when chosen
    platform::Sharpening sharpening = platform::Sharpening::Off;
    bool cutMarks = false;      // cut marks at the pictures' corners
    PrintPlacement placement;   // calibration and overspray on paper
    platform::PrinterColour colour;  // the printer's profile; none for a file
};

// The settings of printer as the print dialog left them, with the
// resolution, keywords and sharpening of the program's printer.
[[nodiscard]] PrintSettings PrintSettingsOf(QPrinter& printer, const platform::Printer& chosen);

// How far a picture at a borderless edge is carried past it, in output
// pixels: at least one pixel while any overspray is set.
[[nodiscard]] int OversprayPixels(double millimetres, int dpi);

// The options the job carries to the print system. The page is made at
// the printer's own resolution, so no filter may fit it to the paper again;
// with the printer's profile, its colours are the printer's already, so no
// filter may convert them again.
[[nodiscard]] QList<platform::JobOption> JobOptionsOf(const PrintSettings& settings);
