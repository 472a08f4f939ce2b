/*
 * Works out the preview's sizes, overspray bands and status texts from plain numbers; no function
 * here keeps state. Page lengths go from printer pixels through inches to preview pixels.
 * InchesPerPreviewPixel goes the other way, and its result is what EffectivePpi and OversprayBands
 * measure with. An empty size or a resolution of zero gives an empty or zero result, which those
 * two pass on as unknown or nothing to draw.
 */
#include "page/PageGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

int Truncated(double value) { return static_cast<int>(value); }

int PreviewLength(int printerPixels, double dpi, double previewScale)
{
    // Without a resolution the page has length 0; this also keeps the division below from dividing
    // by zero.
    if (dpi <= 0.0)
        return 0;
    // 4960 pixels at 600 dpi and 40 preview pixels per inch make 330.67, cut to 330.
    return Truncated(printerPixels / dpi * previewScale);
}

StatusTexts PlainImageStatus(int slotIndex, const QRect& frame, double unitFactor, bool millimetres)
{
    const double width = frame.width() * unitFactor;
    const double height = frame.height() * unitFactor;
    const double left = frame.x() * unitFactor;
    const double top = frame.y() * unitFactor;
    if (millimetres)
        return {QString::asprintf(".Zolleta Image %d: %.1f x %.1f  (x=%.1f  y=%.1f) mm",
                                  slotIndex + 1, width, height, left, top),
                QString::asprintf("%.1f x %.1f  (x=%.1f  y=%.1f) mm", width, height, left, top)};
    return {QString::asprintf(".Zolleta Image %d: %.3f x %.3f  (x=%.3f  y=%.3f) Inches",
                              slotIndex + 1, width, height, left, top),
            QString::asprintf("%.3f x %.3f  (x=%.3f  y=%.3f) Inches", width, height, left, top)};
}

}  // namespace

UnitSettings UnitSettingsFor(bool millimetres)
{
    // The first two values belong together: their product is one inch in the display unit, 50.8 *
    // 0.5 = 25.4 mm and 40 * 0.025 = 1 inch. Changing one alone makes the status line show wrong
    // sizes.
    if (millimetres)
        return {50.8, 0.5, 4, 4, 4, 5};
    return {40.0, 0.025, 5, 4, 8, 8};
}

PageFit FitPageToScreen(const PageFitInput& input)
{
    PageFit fit;
    fit.position = input.position;

    const int pageWidth =
        PreviewLength(input.printablePixels.width(), input.dpiX, input.previewScale);
    int outerWidth = 2 * input.rulerWidth + pageWidth + input.decoration.width();
    // On a screen 1024 wide the window gets at most 960, with 32 free on either side.
    if (input.screen.width() - 64 < outerWidth) {
        outerWidth = input.screen.width() - 64;
        fit.position.setX(32);
    }

    const int pageHeight =
        PreviewLength(input.printablePixels.height(), input.dpiY, input.previewScale);
    int outerHeight =
        2 * input.rulerHeight + input.toolbarHeight + pageHeight + input.decoration.height();
    if (input.screen.height() - 32 < outerHeight) {
        outerHeight = input.screen.height() - 32;
        fit.position.setY(4);
    }

    // Comes after the screen limit and so wins over it on a screen narrower than 406.
    if (outerWidth < MinimumWindowWidth)
        outerWidth = MinimumWindowWidth;

    // The page keeps its full size even where the window was cut to the screen.
    fit.page = QSize(pageWidth, pageHeight);
    fit.outer = QSize(outerWidth, outerHeight);
    return fit;
}

QString PrinterDisplayName(const QString& entry)
{
    const qsizetype on = entry.indexOf(QLatin1String(" on "));
    return on < 0 ? entry : entry.left(on);
}

StatusTexts PageStatus(double dpiX, double dpiY, const QString& printerName)
{
    return {QString::asprintf(".Zolleta : %.0fx%.0f dpi ", dpiX, dpiY), printerName};
}

StatusTexts ImageStatus(int slotIndex, const QRect& frame, double unitFactor, bool millimetres,
                        int effectivePpi)
{
    StatusTexts texts = PlainImageStatus(slotIndex, frame, unitFactor, millimetres);
    // Only the label carries the resolution; the title stays as it is.
    if (effectivePpi > 0)
        texts.label += QString::asprintf("  %d ppi", effectivePpi);
    return texts;
}

QSizeF InchesPerPreviewPixel(QSize printablePixels, double dpiX, double dpiY, QSize pagePreview)
{
    if (printablePixels.isEmpty() || pagePreview.isEmpty() || dpiX <= 0.0 || dpiY <= 0.0)
        return {};
    // 4800 printer pixels at 600 dpi are 8 inches; shown 320 pixels wide, each preview pixel
    // stands for 0.025 inch.
    return QSizeF(printablePixels.width() / dpiX / pagePreview.width(),
                  printablePixels.height() / dpiY / pagePreview.height());
}

int EffectivePpi(QSize picturePixels, QSize framePixels, QSizeF inchesPerPreviewPixel, const QRectF& crop)
{
    if (picturePixels.isEmpty() || framePixels.isEmpty() || inchesPerPreviewPixel.isEmpty() || crop.isEmpty())
        return 0;
    // 3000 picture pixels in a frame of 200 pixels at 0.025 inch cover 5 inches: 600 ppi, or 300
    // when the crop shows half the width.
    const double across =
        picturePixels.width() * crop.width() / (framePixels.width() * inchesPerPreviewPixel.width());
    const double down =
        picturePixels.height() * crop.height() / (framePixels.height() * inchesPerPreviewPixel.height());
    return static_cast<int>(std::lround(std::min(across, down)));
}

// 0 means unknown, so such a picture is not marked.
bool PrintsCoarse(int effectivePpi) { return effectivePpi > 0 && effectivePpi < SharpPrintPpi; }

std::vector<QRect> OversprayBands(QSize pageSize, Qt::Edges bleedEdges, double oversprayInches,
                                  QSizeF inchesPerPreviewPixel)
{
    std::vector<QRect> bands;
    // A page that is not empty also gives the clamp below an upper bound of at least 1, which
    // std::clamp needs with its lower bound of 1.
    if (pageSize.isEmpty() || oversprayInches <= 0.0 || inchesPerPreviewPixel.isEmpty())
        return bands;
    const auto pixels = [&](double inchesPerPixel, int most) {
        // 0.1 inch at 0.025 inch per pixel is 4 pixels; 0.005 inch rounds to 0 and is raised to 1.
        return std::clamp(int(std::lround(oversprayInches / inchesPerPixel)), 1, most);
    };
    const int across = pixels(inchesPerPreviewPixel.width(), pageSize.width());
    const int down = pixels(inchesPerPreviewPixel.height(), pageSize.height());
    // Each band runs the whole length of its edge, so neighbouring bands overlap in their corner.
    if (bleedEdges.testFlag(Qt::LeftEdge))
        bands.emplace_back(0, 0, across, pageSize.height());
    if (bleedEdges.testFlag(Qt::TopEdge))
        bands.emplace_back(0, 0, pageSize.width(), down);
    if (bleedEdges.testFlag(Qt::RightEdge))
        bands.emplace_back(pageSize.width() - across, 0, across, pageSize.height());
    if (bleedEdges.testFlag(Qt::BottomEdge))
        bands.emplace_back(0, pageSize.height() - down, pageSize.width(), down);
    return bands;
}
