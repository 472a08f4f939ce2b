// The page preview's geometry as plain rules: the two display units, the
// page and window size from the printer, the printer's display name, the status line texts and how finely a
// picture prints.
#pragma once

#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <Qt>
#include <vector>

// Everything that changes with the display unit.
struct UnitSettings {
    double previewScale;  // preview pixels per inch of paper
    double unitFactor;    // display units per preview pixel
    int rulerTickSpacing;
    int rulerMidTicks;
    int rulerMidSize;
    int rulerBigTicks;
};

// Inches: a tick every 1/8 inch, a mid tick every half inch, a number every
// inch. Millimetres: a tick every 2 mm, no mid ticks, a number every cm.
[[nodiscard]] UnitSettings UnitSettingsFor(bool millimetres);

// What the page fitting needs to know of the printer, the window and the
// screen. Outer sizes include the menu bar and the window frame;
// `decoration` is the outer size less the client size.
struct PageFitInput {
    QSize printablePixels;  // the printer's printable area in its own pixels
    double dpiX = 0.0;
    double dpiY = 0.0;
    double previewScale = 40.0;
    int rulerWidth = 20;     // the vertical ruler's width
    int rulerHeight = 20;    // the horizontal ruler's height
    int toolbarHeight = 25;
    QSize screen;
    QSize decoration;
    QPoint position;  // the window's outer top-left corner
};

struct PageFit {
    QSize page;       // the page panel in preview pixels
    QSize outer;      // the window's outer size
    QPoint position;  // the window's outer top-left corner
};

// The page in preview pixels, and a window that shows it with the rulers,
// an equal margin right and below, and the toolbar, within the screen less
// 64 across (then at left 32) and less 32 down (then at top 4), and never
// narrower than 342.
[[nodiscard]] PageFit FitPageToScreen(const PageFitInput& input);

inline constexpr int MinimumWindowWidth = 342;

// A printer list entry may carry " on " and the port after the name: the
// name is what precedes the first " on ".
[[nodiscard]] QString PrinterDisplayName(const QString& entry);

struct StatusTexts {
    QString title;
    QString label;
};

// No picture is current: the printer's resolution, and its name.
[[nodiscard]] StatusTexts PageStatus(double dpiX, double dpiY, const QString& printerName);

// The current picture (slot index from 0) with its frame in preview pixels,
// in the display unit; the status line adds the picture's effective
// resolution when it is known (not 0).
[[nodiscard]] StatusTexts ImageStatus(int slotIndex, const QRect& frame, double unitFactor,
                                      bool millimetres, int effectivePpi = 0);

// The inches of paper one preview pixel stands for on each axis: the
// printable area in inches over the page preview that shows it. Empty when
// either is empty.
[[nodiscard]] QSizeF InchesPerPreviewPixel(QSize printablePixels, double dpiX, double dpiY,
                                           QSize pagePreview);

// The picture's pixels per inch of paper where it is printed: the pixels of
// the part crop of it (fractions of the picture standing as placed) that
// the frame shows, over the inches its frame covers, the smaller of the two
// axes (the part is stretched over its frame), rounded. 0 when anything is
// empty.
[[nodiscard]] int EffectivePpi(QSize picturePixels, QSize framePixels, QSizeF inchesPerPreviewPixel,
                               const QRectF& crop = QRectF(0.0, 0.0, 1.0, 1.0));

// Below this many pixels per inch a printed photo shows its pixels at
// reading distance.
inline constexpr int SharpPrintPpi = 150;

// Whether a picture printing at that resolution is marked in the preview.
[[nodiscard]] bool PrintsCoarse(int effectivePpi);

// The bands along a borderless page's edges where a picture that reaches
// an edge is printed past the paper: one inside each bleed edge of a page
// of pageSize preview pixels, as wide as the overspray (in inches) at the
// preview's inches per pixel on that axis, and at least one pixel wide so
// that it always shows. None without an overspray or a bleed edge.
[[nodiscard]] std::vector<QRect> OversprayBands(QSize pageSize, Qt::Edges bleedEdges, double oversprayInches,
                                                QSizeF inchesPerPreviewPixel);
