// The page geometry rules alone: units, frames carried between units, the
// page and window fitted to the printer and the screen, the printer's name
// and the status texts.
#include "page/PageGeometry.h"

#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>
#include <ostream>

// Checks the page geometry functions by calling them with plain numbers, without a window or a
// printer. UnitSettingsFor supplies the preview scales that the page fitting tests use to turn
// printer pixels into preview pixels. The status tests turn frames in those pixels into text, and
// the resolution tests feed the result of InchesPerPreviewPixel to EffectivePpi. The expected
// values are worked out by hand, so a changed rounding or margin shows up as a changed number.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
// QRect and QString live in the global namespace, so both printers have to stand outside the
// unnamed namespace for googletest to find them.
inline void PrintTo(const QRect& r, std::ostream* out)
{
    *out << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

namespace {

TEST(UnitSettings, RulerAndScalePerUnit)
{
    // The numbers hang together: at 40 preview pixels to the inch one pixel is 1/40 = 0.025 inch,
    // and 8 ticks 5 pixels apart make 40 pixels, one inch.
    const UnitSettings inches = UnitSettingsFor(false);
    EXPECT_EQ(inches.previewScale, 40.0);
    EXPECT_EQ(inches.unitFactor, 0.025);
    EXPECT_EQ(inches.rulerTickSpacing, 5);
    EXPECT_EQ(inches.rulerMidTicks, 4);
    EXPECT_EQ(inches.rulerMidSize, 8);
    EXPECT_EQ(inches.rulerBigTicks, 8);

    // 50.8 is 2 x 25.4, two preview pixels to the millimetre, so one pixel is 0.5 mm and 5 ticks 4
    // pixels apart make 20 pixels, 10 mm.
    const UnitSettings millimetres = UnitSettingsFor(true);
    EXPECT_EQ(millimetres.previewScale, 50.8);
    EXPECT_EQ(millimetres.unitFactor, 0.5);
    EXPECT_EQ(millimetres.rulerTickSpacing, 4);
    EXPECT_EQ(millimetres.rulerMidTicks, 4);
    EXPECT_EQ(millimetres.rulerMidSize, 4);
    EXPECT_EQ(millimetres.rulerBigTicks, 5);
}

// The common starting point of the fitting tests. Each changes only what it is about, so the
// expected numbers of the others still hold for the rest.
PageFitInput EightByTenSix(double previewScale, QSize screen)
{
    PageFitInput input;
    input.printablePixels = QSize(2400, 3180);  // 8 x 10.6 inches at 300 dpi
    input.dpiX = 300;
    input.dpiY = 300;
    input.previewScale = previewScale;
    input.screen = screen;
    input.decoration = QSize(6, 45);  // frame and menu bar
    input.position = QPoint(200, 100);
    return input;
}

TEST(FitPageToScreen, EightByTenSixInchesInBothUnits)
{
    const PageFit inches = FitPageToScreen(EightByTenSix(40.0, QSize(1920, 1200)));
    // 2400 / 300 x 40 = 320 and 3180 / 300 x 40 = 424. The window adds 40 x 65 of its own around
    // the page, then the decoration, and since it fits the screen its position is kept.
    EXPECT_EQ(inches.page, QSize(320, 424));
    EXPECT_EQ(inches.outer, QSize(320 + 40 + 6, 424 + 65 + 45));
    EXPECT_EQ(inches.position, QPoint(200, 100));

    const PageFit millimetres = FitPageToScreen(EightByTenSix(50.8, QSize(1920, 1200)));
    // 8 x 50.8 = 406.4 and 10.6 x 50.8 = 538.48 come down to whole pixels.
    EXPECT_EQ(millimetres.page, QSize(406, 538));
    EXPECT_EQ(millimetres.outer, QSize(406 + 40 + 6, 538 + 65 + 45));
}

TEST(FitPageToScreen, ResolutionsMayDifferPerAxis)
{
    // 4800 pixels at 600 dpi are again 8 inches. Using the vertical 300 dpi for the width would
    // give 640 instead of 320.
    PageFitInput input = EightByTenSix(40.0, QSize(1920, 1200));
    input.printablePixels = QSize(4800, 3180);
    input.dpiX = 600;
    EXPECT_EQ(FitPageToScreen(input).page, QSize(320, 424));
}

TEST(FitPageToScreen, PageLargerThanTheScreenIsLimitedAndMoved)
{
    // The window would need 406 + 46 = 452 by 538 + 110 = 648, more than the 436 by 468 that this
    // screen allows.
    PageFitInput input = EightByTenSix(50.8, QSize(500, 500));
    const PageFit fit = FitPageToScreen(input);
    EXPECT_EQ(fit.page, QSize(406, 538));  // the page keeps its size and scrolls
    EXPECT_EQ(fit.outer, QSize(500 - 64, 500 - 32));
    EXPECT_EQ(fit.position, QPoint(32, 4));

    // Only the axis that does not fit moves.
    input.screen = QSize(500, 2000);
    const PageFit wideOnly = FitPageToScreen(input);
    EXPECT_EQ(wideOnly.position, QPoint(32, 100));
    input.screen = QSize(2000, 500);
    const PageFit tallOnly = FitPageToScreen(input);
    EXPECT_EQ(tallOnly.position, QPoint(200, 4));
}

TEST(FitPageToScreen, NarrowPageStillGivesTheMinimumWidth)
{
    PageFitInput input = EightByTenSix(40.0, QSize(1920, 1200));
    // The page comes to 40 pixels and the window to 40 + 46 = 86, which is below the minimum.
    input.printablePixels = QSize(300, 3180);  // one inch wide
    const PageFit fit = FitPageToScreen(input);
    EXPECT_EQ(fit.page.width(), 40);
    EXPECT_EQ(fit.outer.width(), MinimumWindowWidth);

    // The minimum wins even over a screen too narrow for it.
    input.screen = QSize(300, 1200);
    EXPECT_EQ(FitPageToScreen(input).outer.width(), MinimumWindowWidth);
}

TEST(FitPageToScreen, PrinterWithoutResolutionGivesAnEmptyPage)
{
    // Without a resolution the printable pixels have no size in inches. The page must come out as
    // 0 x 0, not as the result of a division by zero.
    PageFitInput input = EightByTenSix(40.0, QSize(1920, 1200));
    input.dpiX = 0;
    input.dpiY = 0;
    EXPECT_EQ(FitPageToScreen(input).page, QSize(0, 0));
}

TEST(PrinterDisplayName, CutAtTheFirstOn)
{
    // The cut needs "on" with a blank on both sides, and the first one counts: "HP on Ne01: on
    // server" gives "HP", not "HP on Ne01:". An entry without one is returned whole, and one that
    // begins with it gives an empty name.
    const struct {
        const char* entry;
        const char* name;
    } cases[] = {
        {"Office Laser on LPT1:", "Office Laser"},
        {"HP on Ne01: on server", "HP"},
        {"Office Laser", "Office Laser"},
        {"Moon printer", "Moon printer"},  // "on" inside a word is no cut
        {" on LPT1:", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrinterDisplayName(QString::fromUtf8(c.entry)), QString::fromUtf8(c.name))
            << c.entry;
}

TEST(StatusTexts, PageWithoutCurrentPicture)
{
    const StatusTexts texts = PageStatus(600, 1200, QStringLiteral("Office Laser"));
    EXPECT_EQ(texts.title, QStringLiteral(".Zolleta : 600x1200 dpi "));
    EXPECT_EQ(texts.label, QStringLiteral("Office Laser"));
}

TEST(StatusTexts, CurrentPictureInBothUnits)
{
    // The frame is in preview pixels and the factor turns them into units: 300 x 0.5 = 150.0 mm,
    // or 300 x 0.025 = 7.500 inches. Millimetres get one decimal and inches three. Slot 0 is shown
    // as Image 1.
    const QRect frame(20, 10, 300, 200);
    const StatusTexts millimetres = ImageStatus(0, frame, 0.5, true);
    EXPECT_EQ(millimetres.title,
              QStringLiteral(".Zolleta Image 1: 150.0 x 100.0  (x=10.0  y=5.0) mm"));
    EXPECT_EQ(millimetres.label, QStringLiteral("150.0 x 100.0  (x=10.0  y=5.0) mm"));

    const StatusTexts inches = ImageStatus(0, frame, 0.025, false);
    EXPECT_EQ(inches.title,
              QStringLiteral(".Zolleta Image 1: 7.500 x 5.000  (x=0.500  y=0.250) Inches"));
    EXPECT_EQ(inches.label, QStringLiteral("7.500 x 5.000  (x=0.500  y=0.250) Inches"));

    // A frame that starts left of or above the page keeps its negative place, and a width of zero
    // is still written out.
    EXPECT_EQ(ImageStatus(63, QRect(-4, -2, 0, 1), 0.5, true).label,
              QStringLiteral("0.0 x 0.5  (x=-2.0  y=-1.0) mm"));
}

TEST(StatusTexts, CurrentPictureWithItsEffectiveResolution)
{
    const QRect frame(20, 10, 300, 200);
    // The resolution is an optional last argument, written after the unit in the label only.
    EXPECT_EQ(ImageStatus(0, frame, 0.025, false, 212).label,
              QStringLiteral("7.500 x 5.000  (x=0.500  y=0.250) Inches  212 ppi"));
    EXPECT_EQ(ImageStatus(0, frame, 0.5, true, 95).label,
              QStringLiteral("150.0 x 100.0  (x=10.0  y=5.0) mm  95 ppi"));
    // The title keeps its form; an unknown resolution adds nothing.
    EXPECT_EQ(ImageStatus(0, frame, 0.025, false, 212).title, ImageStatus(0, frame, 0.025, false).title);
    EXPECT_EQ(ImageStatus(0, frame, 0.025, false, 0).label, ImageStatus(0, frame, 0.025, false).label);
}

TEST(EffectiveResolution, PicturePixelsOverPrintedInchesTheSmallerAxisRounded)
{
    // 8 x 10 inches of printable area shown as 320 x 400 preview pixels:
    // 1/40 inch per preview pixel.
    const QSizeF pixel = InchesPerPreviewPixel({4800, 6000}, 600, 600, {320, 400});
    // An assertion, because the whole table below is worked out from this pixel size: 4800 / 600 =
    // 8 inches over 320 pixels.
    ASSERT_DOUBLE_EQ(pixel.width(), 0.025);
    ASSERT_DOUBLE_EQ(pixel.height(), 0.025);
    // The crop is given in fractions of the picture, by default all of it. An answer of 0 means no
    // usable resolution: an empty picture, frame or crop must give it without dividing by zero.
    const struct {
        QSize picture;
        QSize frame;
        int ppi;
        QRectF crop = QRectF(0, 0, 1, 1);
    } cases[] = {
        {{3000, 2000}, {400, 267}, 300},  // 10 x 6.675 inches: 300 across, 299.6 down
        {{3000, 2000}, {200, 100}, 600},  // stretched: across 600, down 800
        {{640, 480}, {160, 120}, 160},
        {{640, 480}, {180, 135}, 142},    // 142.2: rounded
        {{1, 1}, {400, 400}, 0},          // 0.1 ppi rounds to nothing
        {{}, {100, 100}, 0},
        {{640, 480}, {0, 120}, 0},
        // Cut to its frame, only the part's pixels are in it: 1500 x 1000
        // over 10 x 6.675 inches.
        {{3000, 2000}, {400, 267}, 150, QRectF(0.25, 0.25, 0.5, 0.5)},
        {{3000, 2000}, {400, 534}, 150, QRectF(0.5, 0.0, 0.5, 1.0)},  // across 150, down 299.6
        {{3000, 2000}, {400, 267}, 0, QRectF(0.5, 0.0, 0.0, 1.0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EffectivePpi(c.picture, c.frame, pixel, c.crop), c.ppi)
            << c.picture.width() << "x" << c.picture.height() << " in " << c.frame.width() << "x"
            << c.frame.height();
    // An empty pixel size is what InchesPerPreviewPixel returns for a printer or preview without a
    // size, so the two work together without a check between them.
    EXPECT_EQ(EffectivePpi({640, 480}, {160, 120}, QSizeF()), 0);
}

TEST(EffectiveResolution, InchesPerPreviewPixelFollowEachAxisOfThePrinter)
{
    // 1440 x 720 dpi over a printable area of 8 x 10 inches.
    const QSizeF pixel = InchesPerPreviewPixel({11520, 7200}, 1440, 720, {320, 400});
    // Each axis uses its own resolution: 11520 / 1440 = 8 inches over 320 pixels, and 7200 / 720 =
    // 10 inches over 400.
    EXPECT_DOUBLE_EQ(pixel.width(), 0.025);
    EXPECT_DOUBLE_EQ(pixel.height(), 0.025);
    EXPECT_TRUE(InchesPerPreviewPixel({4800, 6000}, 0, 600, {320, 400}).isEmpty());
    EXPECT_TRUE(InchesPerPreviewPixel({4800, 6000}, 600, 600, {0, 400}).isEmpty());
}

TEST(EffectiveResolution, BelowOneHundredFiftyPpiIsCoarse)
{
    // 150 itself is fine enough. 0 stands for an unknown resolution and so must not count as
    // coarse, although it is below the limit.
    const struct {
        int ppi;
        bool coarse;
    } cases[] = {{0, false}, {1, true}, {149, true}, {150, false}, {300, false}};
    for (const auto& c : cases)
        EXPECT_EQ(PrintsCoarse(c.ppi), c.coarse) << c.ppi;
}

TEST(StatusTexts, DecimalPointWhateverTheLocale)
{
    // Taken before setDefault, since a QLocale made without arguments copies the default of that
    // moment; it is what the test restores.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // A null locale only asks for the current one. The answer may be overwritten by the next
    // setlocale call, so it is copied into a string first.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    // Where the system has no German locale, the C library keeps its own.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");

    const StatusTexts texts = ImageStatus(0, QRect(20, 10, 300, 200), 0.025, false);

    // Both locales are put back before the comparison, so that later tests do not run with German
    // ones even when it fails.
    std::setlocale(LC_NUMERIC, saved.c_str());
    QLocale::setDefault(before);
    EXPECT_EQ(texts.label, QStringLiteral("7.500 x 5.000  (x=0.500  y=0.250) Inches"));
}

}  // namespace

TEST(OversprayBands, OneBandInsideEachBleedEdgeAtLeastOnePixelWide)
{
    const Qt::Edges all = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge;
    struct Case {
        const char* name;
        QSize page;
        Qt::Edges edges;
        double inches;
        QSizeF inchesPerPixel;
        std::vector<QRect> bands;
    };
    // Bands come in the order left, top, right, bottom, whatever order the edges are named in, and
    // each runs the full length of its edge, so they overlap in the corners. In "axes differ" 0.1
    // inch is 0.1 / 0.05 = 2 pixels across and 0.1 / 0.01 = 10 down. The one-pixel minimum does
    // not apply to an overspray of zero, which gives no band.
    const Case cases[] = {
        // 0.1 inch at 40 preview pixels per inch is 4 pixels.
        {"all edges", QSize(160, 240), all, 0.1, QSizeF(0.025, 0.025),
         {QRect(0, 0, 4, 240), QRect(0, 0, 160, 4), QRect(156, 0, 4, 240), QRect(0, 236, 160, 4)}},
        // Half a millimetre is a fraction of a pixel: one pixel shows it.
        {"thinner than a pixel", QSize(160, 240), Qt::LeftEdge | Qt::BottomEdge, 0.5 / 25.4, QSizeF(0.025, 0.025),
         {QRect(0, 0, 1, 240), QRect(0, 239, 160, 1)}},
        // Each axis at its own scale.
        {"axes differ", QSize(100, 100), Qt::RightEdge | Qt::TopEdge, 0.1, QSizeF(0.05, 0.01),
         {QRect(0, 0, 100, 10), QRect(98, 0, 2, 100)}},
        {"no edges", QSize(160, 240), Qt::Edges(), 0.1, QSizeF(0.025, 0.025), {}},
        {"no overspray", QSize(160, 240), all, 0.0, QSizeF(0.025, 0.025), {}},
        {"no page", QSize(), all, 0.1, QSizeF(0.025, 0.025), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OversprayBands(c.page, c.edges, c.inches, c.inchesPerPixel), c.bands) << c.name;
}
