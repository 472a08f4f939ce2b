// What a scanner reports is checked before it is used: lines too short for
// their pixels, unknown formats and depths, frames that do not add up to a
// page, and resolution options whose constraint allows nothing.
#include "orvimg/scan/page_scan.h"
#include "orvimg/scan/scan_frames.h"

#include <gtest/gtest.h>

namespace {

using orvimg::ScanFrame;

// The data size is given apart from line length and line count, so a case can hold less data than
// its parameters promise. Each frame claims to be the last, even within a set of three, and such
// sets are still expected to make a page.
ScanFrame MakeFrame(SANE_Frame format, int depth, int pixelsPerLine, int bytesPerLine, int lines,
                    std::size_t dataBytes)
{
    ScanFrame frame;
    frame.parameters.format = format;
    frame.parameters.depth = depth;
    frame.parameters.pixels_per_line = pixelsPerLine;
    frame.parameters.bytes_per_line = bytesPerLine;
    frame.parameters.lines = lines;
    frame.parameters.last_frame = SANE_TRUE;
    frame.data.assign(dataBytes, 0x5a);
    return frame;
}

struct RefusedCase {
    const char* name;
    std::vector<ScanFrame> frames;
};

TEST(ScanFrames, DataThatDoesNotAddUpIsRefusedWithAReason)
{
    // Each case is built to fail for the reason in its name. 100 grey pixels of 16 bits need 200
    // bytes and get 199; 17 line art pixels need 3 bytes and get 2. The odd depth and format get
    // lines long enough for their pixels, and "no whole line" has 9 bytes where one line takes 10.
    const RefusedCase cases[] = {
        // 1000 colour pixels need 3000 bytes a line, not 30.
        {"colour line shorter than its pixels", {MakeFrame(SANE_FRAME_RGB, 8, 1000, 30, 2, 60)}},
        {"grey line shorter than its pixels", {MakeFrame(SANE_FRAME_GRAY, 16, 100, 199, 2, 398)}},
        {"line art line shorter than its pixels", {MakeFrame(SANE_FRAME_GRAY, 1, 17, 2, 2, 4)}},
        {"no pixels", {MakeFrame(SANE_FRAME_GRAY, 8, 0, 10, 2, 20)}},
        {"negative width", {MakeFrame(SANE_FRAME_GRAY, 8, -5, 10, 2, 20)}},
        {"negative line length", {MakeFrame(SANE_FRAME_GRAY, 8, 10, -10, 2, 20)}},
        {"unknown depth", {MakeFrame(SANE_FRAME_GRAY, 12, 10, 20, 2, 40)}},
        {"unknown format", {MakeFrame(static_cast<SANE_Frame>(7), 8, 10, 30, 2, 60)}},
        {"colour line art", {MakeFrame(SANE_FRAME_RGB, 1, 10, 30, 2, 60)}},
        {"no frames", {}},
        {"no whole line", {MakeFrame(SANE_FRAME_GRAY, 8, 10, 10, 2, 9)}},
        {"two red frames",
         {MakeFrame(SANE_FRAME_RED, 8, 10, 10, 2, 20), MakeFrame(SANE_FRAME_RED, 8, 10, 10, 2, 20),
          MakeFrame(SANE_FRAME_BLUE, 8, 10, 10, 2, 20)}},
        {"green missing",
         {MakeFrame(SANE_FRAME_RED, 8, 10, 10, 2, 20), MakeFrame(SANE_FRAME_BLUE, 8, 10, 10, 2, 20)}},
        {"blue frame shorter than its pixels",
         {MakeFrame(SANE_FRAME_RED, 8, 10, 10, 2, 20), MakeFrame(SANE_FRAME_GREEN, 8, 10, 10, 2, 20),
          MakeFrame(SANE_FRAME_BLUE, 8, 10, 5, 2, 10)}},
        {"frames of different widths",
         {MakeFrame(SANE_FRAME_RED, 8, 10, 10, 2, 20), MakeFrame(SANE_FRAME_GREEN, 8, 8, 10, 2, 20),
          MakeFrame(SANE_FRAME_BLUE, 8, 10, 10, 2, 20)}},
    };
    for (const RefusedCase& c : cases) {
        // Page and message are new for each case, so an error text left by an earlier one cannot
        // satisfy the check below.
        orvimg::ScannedPage page;
        std::string error;
        EXPECT_FALSE(orvimg::assemblePage(c.frames, page, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(ScanFrames, WellFormedFramesMakeAPage)
{
    struct Case {
        const char* name;
        std::vector<ScanFrame> frames;
        int width, height, bands, bytesPerSample;
    };
    // The height follows the data, not the reported line count: 50 bytes at 20 a line give 2 whole
    // lines although 3 are announced. Colour frames may come in any order, here blue, red, green,
    // and the shortest one sets the height, so the third red line is dropped.
    const Case cases[] = {
        {"colour with padding", {MakeFrame(SANE_FRAME_RGB, 8, 10, 32, 3, 96)}, 10, 3, 3, 1},
        {"grey, last line incomplete", {MakeFrame(SANE_FRAME_GRAY, 16, 10, 20, 3, 50)}, 10, 2, 1, 2},
        {"line art", {MakeFrame(SANE_FRAME_GRAY, 1, 17, 3, 2, 6)}, 17, 2, 1, 1},
        {"three colour frames",
         {MakeFrame(SANE_FRAME_BLUE, 8, 10, 10, 2, 20), MakeFrame(SANE_FRAME_RED, 8, 10, 10, 3, 30),
          MakeFrame(SANE_FRAME_GREEN, 8, 10, 10, 2, 20)},
         10, 2, 3, 1},
    };
    for (const Case& c : cases) {
        orvimg::ScannedPage page;
        std::string error;
        ASSERT_TRUE(orvimg::assemblePage(c.frames, page, error)) << c.name << ": " << error;
        EXPECT_EQ(page.width, c.width) << c.name;
        EXPECT_EQ(page.height, c.height) << c.name;
        EXPECT_EQ(page.bands, c.bands) << c.name;
        EXPECT_EQ(page.bytesPerSample, c.bytesPerSample) << c.name;
        // Samples are packed without the padding of the scanned lines: 10 * 3 * 3 = 90 bytes come
        // from the 96 of the first case. Line art grows from one bit to one byte a pixel, so 17 *
        // 2 = 34 bytes come from 6.
        EXPECT_EQ(page.samples.size(), std::size_t(c.width * c.height * c.bands * c.bytesPerSample)) << c.name;
    }
}

TEST(ScanFrames, ResolutionOptionsThatAllowNothingAreLeftAlone)
{
    SANE_Option_Descriptor option {};
    // With the integer type the words below are plain numbers, not SANE's fixed-point values.
    option.type = SANE_TYPE_INT;
    option.size = sizeof(SANE_Word);

    option.constraint_type = SANE_CONSTRAINT_WORD_LIST;
    // The first word of a SANE word list is the number of entries that follow, so this list is
    // empty.
    const SANE_Word empty[] = {0};
    option.constraint.word_list = empty;
    EXPECT_FALSE(orvimg::nearestResolution(option, 300.0).has_value());
    option.constraint.word_list = nullptr;
    EXPECT_FALSE(orvimg::nearestResolution(option, 300.0).has_value());
    const SANE_Word some[] = {3, 150, 600, 1200};
    option.constraint.word_list = some;
    // 150 is 150 away from the wanted 300, while 600 is 300 away.
    EXPECT_EQ(orvimg::nearestResolution(option, 300.0), 150.0);

    // The constraint is a union, so this type tells which of its pointers is valid and has to
    // change along with it.
    option.constraint_type = SANE_CONSTRAINT_RANGE;
    option.constraint.range = nullptr;
    EXPECT_FALSE(orvimg::nearestResolution(option, 300.0).has_value());
    // Minimum 600 above maximum 100: no value lies in such a range.
    const SANE_Range backwards {600, 100, 0};
    option.constraint.range = &backwards;
    EXPECT_FALSE(orvimg::nearestResolution(option, 300.0).has_value());
    const SANE_Range stepped {100, 1000, 250};
    option.constraint.range = &stepped;
    // Steps count from the minimum, giving 100, 350, 600 and 850; 350 is the closest to 300.
    EXPECT_EQ(orvimg::nearestResolution(option, 300.0), 350.0);
}

}  // namespace
