#include "output/MapSlotToOutput.h"
#include "output/PagePictures.h"
#include "page/PageGeometry.h"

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

// A page of 4 x 6 in with margins of 9 pt, shown in millimetres (half a
// millimetre a preview pixel): its printable area of 95.25 x 146.05 mm is
// a preview of 190.5 x 292.1 pixels, cut to 190 x 292. A frame of 70 x 90
// preview pixels prints 35 x 45 mm, at its place in millimetres, within a
// printer pixel wherever it stands; one that reaches the preview's far
// edges reaches the output's.
TEST(MapFrameOverExtent, PrintsFramesAtTheirSizesInTheUnitAtEveryResolution)
{
    const double previewScale = UnitSettingsFor(true).previewScale;
    const double millimetresPerPixel = 25.4 / previewScale;
    for (const int dpi : {300, 600, 720}) {
        const QSize printable(int(3.75 * dpi), int(5.75 * dpi));
        const QSizeF extent = PreviewExtentOf(printable, dpi, previewScale);
        const QSize panel(int(extent.width()), int(extent.height()));
        ASSERT_EQ(panel, QSize(190, 292)) << dpi;
        const double pixelsPerMillimetre = dpi / 25.4;
        for (const QRect& frame : {QRect(10, 20, 70, 90), QRect(119, 201, 70, 90), QRect(0, 0, 70, 90)}) {
            const OutputRect mapped = MapFrameOverExtent(frame, extent, panel, printable);
            const std::string where = std::to_string(dpi) + " dpi at " + std::to_string(frame.x());
            EXPECT_NEAR(mapped.width(), 35 * pixelsPerMillimetre, 1.0) << where;
            EXPECT_NEAR(mapped.height(), 45 * pixelsPerMillimetre, 1.0) << where;
            EXPECT_NEAR(mapped.left, frame.x() * millimetresPerPixel * pixelsPerMillimetre, 1.0) << where;
            EXPECT_NEAR(mapped.top, frame.y() * millimetresPerPixel * pixelsPerMillimetre, 1.0) << where;
        }
        // At 300 dpi 35 x 45 mm are 413.4 x 531.5 printer pixels.
        if (dpi == 300) {
            const OutputRect mapped = MapFrameOverExtent(QRect(10, 20, 70, 90), extent, panel, printable);
            EXPECT_EQ(QSize(mapped.width(), mapped.height()), QSize(413, 531));
        }
        // Touching the preview's right and bottom edges.
        const OutputRect corner = MapFrameOverExtent(QRect(120, 202, 70, 90), extent, panel, printable);
        EXPECT_EQ(corner.right, printable.width()) << dpi;
        EXPECT_EQ(corner.bottom, printable.height()) << dpi;
        EXPECT_NEAR(corner.left, 60 * pixelsPerMillimetre, 1.0) << dpi;
        EXPECT_NEAR(corner.top, 101 * pixelsPerMillimetre, 1.0) << dpi;
    }
}

// Over an extent of whole pixels the mapping is the stretch over the panel.
TEST(MapFrameOverExtent, OverWholePixelsIsMapSlotToOutput)
{
    for (const QRect& frame : {QRect(7, 5, 33, 21), QRect(-7, -5, 33, 21), QRect(1, 0, 2, 1), QRect(250, 380, 50, 20)})
        EXPECT_EQ(MapFrameOverExtent(frame, QSizeF(300, 400), QSize(300, 400), QSize(900, 500)),
                  MapSlotToOutput(frame, 300, 400, 900, 500))
            << frame.x() << ',' << frame.y();
    EXPECT_EQ(MapFrameOverExtent(QRect(7, 5, 33, 21), QSizeF(), QSize(300, 400), QSize(900, 500)), OutputRect{});
}

}  // namespace
