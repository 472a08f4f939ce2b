#include "output/MapSlotToOutput.h"
#include "output/PagePictures.h"
#include "page/PageGeometry.h"
#include "page/PaperFrame.h"

#include <cmath>

#include <gtest/gtest.h>
#include <ostream>

namespace {

struct MappingCase {
    const char* name;
    QRect frame;
    int cw, ch, ow, oh;
    OutputRect expected;
};

void PrintTo(const MappingCase& mapping, std::ostream* out) { *out << mapping.name; }

class MapSlotToOutputTest : public ::testing::TestWithParam<MappingCase> {};

TEST_P(MapSlotToOutputTest, MapsEachTermWithItsOwnTruncation)
{
    const MappingCase& c = GetParam();
    const OutputRect mapped = MapSlotToOutput(c.frame, c.cw, c.ch, c.ow, c.oh);
    EXPECT_EQ(mapped.left, c.expected.left);
    EXPECT_EQ(mapped.top, c.expected.top);
    EXPECT_EQ(mapped.right, c.expected.right);
    EXPECT_EQ(mapped.bottom, c.expected.bottom);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, MapSlotToOutputTest,
    ::testing::Values(
        // 5 x 500 / 400 = 6.25 gives 6; 21 x 500 / 400 = 26.25 gives 26.
        MappingCase{"preview300x400_onto900x500", QRect(7, 5, 33, 21), 300, 400, 900, 500, {21, 6, 120, 32}},
        // Off the page to the top left: truncation toward zero, not down.
        MappingCase{"negative_position", QRect(-7, -5, 33, 21), 300, 400, 900, 500, {-21, -6, 78, 20}},
        // The width depends on the preview width alone: the frame of
        // gap_left_picture one pixel to the right keeps its output width.
        MappingCase{"width_ignores_position", QRect(2, 0, 2, 1), 3, 3, 10, 10, {6, 0, 12, 3}},
        // Touching on the preview at x = 3, a gap at output pixel 9 ...
        MappingCase{"gap_left_picture", QRect(1, 0, 2, 1), 3, 3, 10, 10, {3, 0, 9, 3}},
        MappingCase{"gap_right_picture", QRect(3, 0, 1, 1), 3, 3, 10, 10, {10, 0, 13, 3}},
        // ... and, left of the page, an overlap at output pixel 3.
        MappingCase{"overlap_left_picture", QRect(-1, 0, 2, 1), 3, 3, 11, 11, {-3, 0, 4, 3}},
        MappingCase{"overlap_right_picture", QRect(1, 0, 1, 1), 3, 3, 11, 11, {3, 0, 6, 3}},
        // Products past 32 bits still come out right.
        MappingCase{"large_products", QRect(3'000'000, 0, 320, 424), 320, 424, 12800, 16960,
                    {120'000'000, 0, 120'012'800, 16960}},
        MappingCase{"empty_preview", QRect(7, 5, 33, 21), 0, 400, 900, 500, {0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<MappingCase>& info) { return std::string(info.param.name); });

struct PaperCase {
    const char* name;
    QRect paper;  // micrometres
    double dpi;
    QSize expected;
};

void PrintTo(const PaperCase& c, std::ostream* out) { *out << c.name; }

class MapPaperToOutputTest : public ::testing::TestWithParam<PaperCase> {};

// Each size is the nearest output pixel of its length on paper, wherever
// the frame stands: cells of one size print at one size.
TEST_P(MapPaperToOutputTest, PrintsTheNearestPixelsOfTheLengthOnPaper)
{
    const PaperCase& c = GetParam();
    const QSize printable(int(3.75 * c.dpi), int(5.75 * c.dpi));
    const QSize panel(150, 230);
    for (const QPoint at : {QPoint(0, 0), QPoint(4'233, 7'001), QPoint(40'000, 50'635), QPoint(-3'000, -1)}) {
        const QRect paper(c.paper.topLeft() + at, c.paper.size());
        const OutputRect mapped =
            MapPaperToOutput(paper, PaperAtDpi(c.dpi, c.dpi), PreviewFrameOf(paper, 40.0), panel, printable);
        EXPECT_EQ(QSize(mapped.width(), mapped.height()), c.expected) << at.x() << ',' << at.y();
        EXPECT_NEAR(mapped.left, paper.x() * c.dpi / MicrometresPerInch, 0.5) << at.x();
        EXPECT_NEAR(mapped.top, paper.y() * c.dpi / MicrometresPerInch, 0.5) << at.y();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, MapPaperToOutputTest,
    ::testing::Values(
        // 35 x 45 mm: 413.39 x 531.50, 826.77 x 1062.99, 992.13 x 1275.59.
        PaperCase{"IdPhoto300", QRect(0, 0, 35'000, 45'000), 300, QSize(413, 531)},
        PaperCase{"IdPhoto600", QRect(0, 0, 35'000, 45'000), 600, QSize(827, 1063)},
        PaperCase{"IdPhoto720", QRect(0, 0, 35'000, 45'000), 720, QSize(992, 1276)},
        // Whole preview pixels in inches (150 x 100 at 0.025 in) are whole
        // printer pixels.
        PaperCase{"PreviewPixelsInInches", QRect(0, 0, 150 * 635, 100 * 635), 600, QSize(2250, 1500)},
        PaperCase{"PreviewPixelsInMillimetres", QRect(0, 0, 150 * 500, 100 * 500), 720, QSize(2126, 1417)},
        PaperCase{"OneMicrometre", QRect(0, 0, 1, 1), 720, QSize(0, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

// A frame whose preview reaches the panel's right or bottom edge reaches
// the output's, as the preview shows it; without a scale nothing maps.
TEST(MapPaperToOutput, APreviewEdgeAtThePanelsEdgeIsTheOutputsEdge)
{
    const QSize printable(2250, 3450);  // 3.75 x 5.75 in at 600 dpi
    const QSize panel(190, 292);        // shown in millimetres: 190.5 x 292.1
    const QRect paper(60'000, 101'000, 35'000, 45'000);
    const QRect preview = PreviewFrameOf(paper, 50.8);
    ASSERT_EQ(preview, QRect(120, 202, 70, 90));
    const OutputRect corner = MapPaperToOutput(paper, PaperAtDpi(600, 600), preview, panel, printable);
    EXPECT_EQ(corner.right, printable.width());
    EXPECT_EQ(corner.bottom, printable.height());
    EXPECT_EQ(corner.left, 1417);  // 60 mm
    EXPECT_EQ(corner.top, 2386);   // 101 mm
    EXPECT_EQ(MapPaperToOutput(paper, PaperAtDpi(0, 600), preview, panel, printable), OutputRect{});
    EXPECT_EQ(MapPaperToOutput(paper, PaperAtDpi(600, std::nan("")), preview, panel, printable), OutputRect{});
}

// Stretched over a page bitmap, frames at whole preview pixels map as the
// stretch of the preview over the bitmap does, up to the nearest pixel.
TEST(MapPaperToOutput, StretchedOverThePreviewIsMapSlotToOutputToTheNearestPixel)
{
    const QSize panel(300, 400);
    const QSize output(900, 500);
    for (const double scale : {40.0, 50.8})
        for (const QRect& frame : {QRect(7, 5, 33, 21), QRect(-7, -5, 33, 21), QRect(1, 0, 2, 1)}) {
            const OutputRect mapped = MapPaperToOutput(
                PaperFrameOf(frame, scale), PreviewStretchedOver(panel, scale, output), frame, panel, output);
            const OutputRect stretched = MapSlotToOutput(frame, 300, 400, 900, 500);
            EXPECT_NEAR(mapped.left, stretched.left, 1) << frame.x();
            EXPECT_NEAR(mapped.top, stretched.top, 1) << frame.x();
            EXPECT_EQ(mapped.width(), std::lround(frame.width() * 3.0)) << frame.x();
            EXPECT_EQ(mapped.height(), std::lround(frame.height() * 1.25)) << frame.x();
        }
}

}  // namespace
