#include "output/MapSlotToOutput.h"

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

}  // namespace
