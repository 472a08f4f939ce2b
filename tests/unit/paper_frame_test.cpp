// Frames held on paper in micrometres: the preview pixels that show them,
// the steps that move them, and the numbers a layout file or a recovery
// page.json gives for them, hostile ones included.
#include "layouts/LayoutJson.h"
#include "layouts/PageRecovery.h"
#include "page/FrameSize.h"
#include "page/PaperFrame.h"
#include "store/PictureStore.h"
#include "tests/unit/orvimg_test_support.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

namespace {

// Checks with exact numbers how places convert between preview pixels and micrometres, and what
// the two JSON readers make of a place. The first tests take a frame to paper and back, or step a
// paper frame along with its preview. The later ones splice a place into JSON text: LayoutFromJson
// refuses a bad one with a reason, while PageRecovery, reading from a temporary folder, drops the
// picture and still gives a page. Tables of rows drive the larger tests, and a reader's row
// without a rectangle expects refusal.
constexpr double Inches = 40.0;       // preview pixels per inch, inches shown
constexpr double Millimetres = 50.8;  // the same, millimetres shown

TEST(PaperFrame, PreviewPixelsAreWholeMicrometresInBothUnits)
{
    // An inch is 25'400 micrometres: 25'400 / 40 = 635 and 25'400 / 50.8 = 500. Whole results are
    // what let a frame of whole pixels go to paper without rounding.
    EXPECT_EQ(MicrometresPerPreviewPixel(Inches), 635.0);
    EXPECT_EQ(MicrometresPerPreviewPixel(Millimetres), 500.0);
    // Corners left of and above the page, one-pixel sides and a very tall frame must all come back
    // unchanged. The tallest is 536'133 x 635 = 340'444'455 micrometres, which still fits an int.
    for (const double scale : {Inches, Millimetres})
        for (const QRect& frame : {QRect(30, 30, 150, 100), QRect(-7, -13, 1, 1), QRect(0, 0, 4021, 536133)})
            EXPECT_EQ(PreviewFrameOf(PaperFrameOf(frame, scale), scale), frame) << scale << ' ' << frame.x();
    // 35 x 45 mm shows at its nearest pixels, halves up.
    EXPECT_EQ(PreviewFrameOf(QRect(0, 0, 35'000, 45'000), Inches), QRect(0, 0, 55, 71));
    // In pixels of 500 micrometres this is -12.7, -25.4, 190.5 and 127, so the corner rounds to
    // the nearest pixel below zero too, and the half in the width goes up to 191.
    EXPECT_EQ(PreviewFrameOf(QRect(-6'350, -12'700, 95'250, 63'500), Millimetres), QRect(-13, -25, 191, 127));
    // A side never vanishes, and a frame beyond any widget stays a widget's.
    EXPECT_EQ(PreviewFrameOf(QRect(0, 0, 1, 1), Inches).size(), QSize(1, 1));
    // At a million pixels per inch a pixel is 0.0254 micrometres, so the widest paper would need
    // about 39 times as many pixels as it has micrometres. The width is held at LargestFrameSide
    // instead.
    EXPECT_EQ(PreviewFrameOf(QRect(0, 0, LargestPaperSide, 1), 1e6).width(), LargestFrameSide);
}

// The unit switch shows each frame again from its place on paper, so a
// size the old factors (1.27 there, 0.787 back) drifted by a pixel comes
// back as it was, however often the unit is switched.
TEST(PaperFrame, TheUnitSwitchKeepsEverySizeExactly)
{
    // 261 is a width that the old factors lost: 261 x 1.27 = 331.47 shows as 331, and 331 x 0.787
    // = 260.5 falls just short of the half and gives 260.
    for (const QRect& frame : {QRect(0, 0, 261, 150), QRect(30, 30, 150, 150), QRect(-10, -1, 40, 1)}) {
        // The paper frame is taken once and stays fixed. Each switch below starts from it and not
        // from the pixels last shown, so rounding cannot add up.
        const QRect paper = PaperFrameOf(frame, Inches);
        QRect shown = frame;
        for (int switches = 0; switches < 20; ++switches)
            shown = PreviewFrameOf(paper, switches % 2 == 0 ? Millimetres : Inches);
        // The last of the twenty switches has an odd number and shows inches, the unit in which
        // the frame was given, so the two can be compared.
        EXPECT_EQ(shown, frame) << frame.width();
    }
    // 261 x 635 = 165'735 micrometres, or 331.47 pixels of 500. The millimetre view does round;
    // the exact width survives on paper alone.
    EXPECT_EQ(PreviewFrameOf(PaperFrameOf(QRect(0, 0, 261, 150), Inches), Millimetres).width(), 331);
}

// One step of a frame. The name becomes part of the test's name, so it has to be unique in the
// table and hold no spaces or punctuation.
struct FollowCase {
    const char* name;
    QRect paper;    // before, micrometres
    QRect preview;  // the preview frame after the step, inches shown
    QRect expected;
};

// GoogleTest finds this through the type's namespace and prints the name of a failing row instead
// of its bytes.
void PrintTo(const FollowCase& c, std::ostream* out) { *out << c.name; }

class PaperFollowingPreviewTest : public ::testing::TestWithParam<FollowCase> {};

// A 35 x 45 mm cell at 10, 20 mm shows as 16, 31 55 x 71 in inches.
TEST_P(PaperFollowingPreviewTest, KeepsWhatTheStepDidNotChange)
{
    const FollowCase& c = GetParam();
    // Every row counts its step from this preview frame. If the rounding changed, the test stops
    // here and does not report a wrong step.
    ASSERT_EQ(PreviewFrameOf(c.paper, Inches), QRect(16, 31, 55, 71));
    const QRect paper = PaperFollowingPreview(c.paper, c.preview, Inches);
    EXPECT_EQ(paper, c.expected);
    // The new paper frame must also show at the pixels asked for, or the preview would jump the
    // next time it is worked out from paper.
    EXPECT_EQ(PreviewFrameOf(paper, Inches), c.preview);
}

// The size is deliberately no whole number of inch pixels: 35'000 / 635 = 55.12 and 45'000 / 635 =
// 70.87. Going through pixels would turn it into 34'925 x 45'085, so a lost micrometre shows up.
const QRect Cell(10'000, 20'000, 35'000, 45'000);

// A move adds the pixels travelled to the old place: 16 to 19 is 3 x 635 = 1'905, giving 11'905,
// where 19 x 635 would give 12'065. A changed side is taken from its new pixels, 80 x 635 =
// 50'800, and an unchanged one keeps its micrometres, as the height of 45'000 does in WidthOnly.
INSTANTIATE_TEST_SUITE_P(
    Steps, PaperFollowingPreviewTest,
    ::testing::Values(
        FollowCase{"NoStep", Cell, QRect(16, 31, 55, 71), Cell},
        FollowCase{"MoveKeepsTheSize", Cell, QRect(19, 29, 55, 71), QRect(11'905, 18'730, 35'000, 45'000)},
        FollowCase{"MoveFarLeft", Cell, QRect(-400, 31, 55, 71), QRect(-254'160, 20'000, 35'000, 45'000)},
        FollowCase{"ResizeKeepsThePlace", Cell, QRect(16, 31, 80, 103), QRect(10'000, 20'000, 50'800, 65'405)},
        FollowCase{"WidthOnly", Cell, QRect(16, 31, 54, 71), QRect(10'000, 20'000, 34'290, 45'000)}),
    [](const auto& info) { return std::string(info.param.name); });

// A layout's picture: the place given, in a layout of one picture.
QByteArray LayoutWith(const char* place, const char* version = "1")
{
    // The place goes in as raw JSON members after a comma, so it must hold at least one member and
    // no comma at its end. Other tests replace parts of this text by exact match, spaces included.
    return QByteArray(R"({"format": "zolleta-layout", "version": )") + version +
           R"(, "settings": {"unit": "inches", "grid": false, "orientation": "portrait"},
               "pictures": [{"slot": 0, "quarterTurns": 0, "path": "/photos/a.jpg", )" +
           place + "}]}";
}

struct HostileRow {
    const char* name;
    const char* place;
    std::optional<QRect> paper;  // what is read, or nothing
    // Compared only when paper is empty; rows that are read leave it blank.
    const char* reason;          // the user's words of why not
};

void PrintTo(const HostileRow& row, std::ostream* out) { *out << row.name; }

// The plain TEST cases further down share this name but not this fixture: they take no row and run
// once.
class LayoutNumbers : public ::testing::TestWithParam<HostileRow> {};

TEST_P(LayoutNumbers, EveryNumberIsBoundedWhereItIsRead)
{
    const HostileRow& row = GetParam();
    const ParsedLayout parsed = LayoutFromJson(LayoutWith(row.place));
    // A row with a rectangle must be read, and the reader's own detail is printed if it is not.
    // The size is asserted before the first picture is looked at.
    if (row.paper) {
        ASSERT_TRUE(parsed.layout) << parsed.detail.toStdString();
        ASSERT_EQ(parsed.layout->pictures.size(), 1u);
        EXPECT_EQ(parsed.layout->pictures[0].paper, *row.paper);
        return;
    }
    EXPECT_FALSE(parsed.layout);
    // Refusal has to come as a damaged layout with these exact words, so a row refused for another
    // reason fails as well.
    EXPECT_EQ(parsed.failure, LayoutFailure::Damaged);
    EXPECT_EQ(parsed.detail.toStdString(), row.reason);
}

constexpr char Unreadable[] = "a picture's description cannot be read";

// Older places are inches: 1.25 x 25'400 = 31'750. A paper object wins over them when both are
// there. 4294967296 is 2 to the 32nd and would become 0 in a 32-bit int; expecting "larger than 1
// km" and not "no width" shows that the bound is checked before the number is narrowed.
INSTANTIATE_TEST_SUITE_P(
    Rows, LayoutNumbers,
    ::testing::Values(
        HostileRow{"OlderLayoutInInches", R"("x": 1.25, "y": 2, "width": 1.3779527559, "height": 1.7716535433)",
                   QRect(31'750, 50'800, 35'000, 45'000), ""},
        HostileRow{"PaperBeforeInches",
                   R"("x": 9, "y": 9, "width": 9, "height": 9,
                      "paper": {"x": -1000, "y": 2000, "width": 35000, "height": 45000})",
                   QRect(-1'000, 2'000, 35'000, 45'000), ""},
        HostileRow{"HugeInches", R"("x": 1e300, "y": 0, "width": 1, "height": 1)", std::nullopt,
                   "the picture in slot 0 lies more than 1 km off the page"},
        // JSON has no infinities: the reader refuses the whole description.
        HostileRow{"InchesPastInfinity", R"("x": 0, "y": 0, "width": 1e999, "height": 1)", std::nullopt,
                   "its description cannot be read"},
        // In micrometres it would be; it is a size past any paper.
        HostileRow{"InchesPastADouble", R"("x": 0, "y": 0, "width": 1e308, "height": 1)", std::nullopt,
                   "the picture in slot 0 is larger than 1 km"},
        HostileRow{"NegativeWidth", R"("x": 0, "y": 0, "width": -2, "height": 1)", std::nullopt,
                   "the picture in slot 0 has no width or no height"},
        HostileRow{"NoHeight", R"("x": 0, "y": 0, "width": 2, "height": 0)", std::nullopt,
                   "the picture in slot 0 has no width or no height"},
        HostileRow{"WiderThanAnyPaper", R"("x": 0, "y": 0, "width": 1e6, "height": 1)", std::nullopt,
                   "the picture in slot 0 is larger than 1 km"},
        HostileRow{"PaperPastAnInt", R"("paper": {"x": 0, "y": 0, "width": 4294967296, "height": 1000})",
                   std::nullopt, "the picture in slot 0 is larger than 1 km"},
        HostileRow{"PaperFarOff", R"("paper": {"x": -3e9, "y": 0, "width": 1000, "height": 1000})", std::nullopt,
                   "the picture in slot 0 lies more than 1 km off the page"},
        HostileRow{"PaperNegativeHeight", R"("paper": {"x": 0, "y": 0, "width": 1000, "height": -1000})",
                   std::nullopt, "the picture in slot 0 has no width or no height"},
        HostileRow{"PaperNotAnObject", R"("x": 0, "y": 0, "width": 1, "height": 1, "paper": 5)", std::nullopt,
                   Unreadable},
        HostileRow{"PaperAsText", R"("paper": {"x": "0", "y": 0, "width": 1000, "height": 1000})", std::nullopt,
                   Unreadable},
        HostileRow{"NoPlaceAtAll", R"("caption": true)", std::nullopt, Unreadable},
        HostileRow{"CropPastThePicture",
                   R"("x": 0, "y": 0, "width": 1, "height": 1, "crop": {"x": 0, "y": 0, "width": 1e308, "height": 1})",
                   std::nullopt, "the picture in slot 0 shows a part outside itself"}),
    [](const auto& info) { return std::string(info.param.name); });

// What a place can be wrong with, in the user's words.
TEST(LayoutNumbers, APlaceThatIsNotANumberIsSaidToBeOne)
{
    const double nan = std::nan("");
    const double infinity = std::numeric_limits<double>::infinity();
    // Not-a-number compares false with everything, so range checks alone would let it through; it
    // has a message of its own. The infinities fall under the ordinary limits.
    EXPECT_EQ(PaperPlaceFault(0, nan, 1, 1).toStdString(), "has a place or size that is not a number");
    EXPECT_EQ(PaperPlaceFault(0, 0, 1, nan).toStdString(), "has a place or size that is not a number");
    EXPECT_EQ(PaperPlaceFault(0, 0, infinity, 1).toStdString(), "is larger than 1 km");
    EXPECT_EQ(PaperPlaceFault(-infinity, 0, 1, 1).toStdString(), "lies more than 1 km off the page");
    EXPECT_EQ(PaperPlaceFault(0, 0, -infinity, 1).toStdString(), "has no width or no height");
    // The limits themselves are still allowed, on both sides of the page, and an empty string
    // means no fault.
    EXPECT_EQ(PaperPlaceFault(-FarthestPaperPlace, FarthestPaperPlace, LargestPaperSide, 1).toStdString(), "");
}

TEST(LayoutNumbers, ASlotOrTurnsPastTheirRangeAreRefused)
{
    const auto detail = [](const QByteArray& json) { return LayoutFromJson(json).detail.toStdString(); };
    QByteArray layout = LayoutWith(R"("x": 0, "y": 0, "width": 1, "height": 1)");
    // QByteArray::replace changes the array it is called on, so each check works on a copy. 1e12
    // does not fit an int and makes the description unreadable, while 64 is read and then refused
    // as a slot.
    EXPECT_EQ(detail(QByteArray(layout).replace(R"("slot": 0)", R"("slot": 1e12)")), Unreadable);
    EXPECT_EQ(detail(QByteArray(layout).replace(R"("slot": 0)", R"("slot": 64)")),
              "a picture in slot 64, which does not exist");
    EXPECT_EQ(detail(QByteArray(layout).replace(R"("quarterTurns": 0)", R"("quarterTurns": 5)")),
              "the picture in slot 0 is turned 5 quarter turns");
}

// A layout written now opens in this program to the micrometre, and in an
// older one (which reads only the inches) at the same place.
TEST(LayoutNumbers, APlaceIsWrittenInMicrometresAndInInches)
{
    Layout layout;
    LayoutPicture picture;
    // The left edge lies off the page and the numbers are no round inches, -3'500 / 25'400 =
    // -0.1378, so lost digits or a lost sign would show.
    picture.paper = QRect(-3'500, 12'345, 35'000, 45'000);
    picture.absolutePath = QStringLiteral("/photos/a.jpg");
    layout.pictures = {picture};
    const QByteArray json = LayoutToJson(layout, QStringLiteral("/"));
    EXPECT_TRUE(json.contains(R"("version": 1)")) << json.toStdString();
    const ParsedLayout parsed = LayoutFromJson(json);
    ASSERT_TRUE(parsed.layout);
    EXPECT_EQ(parsed.layout->pictures.at(0).paper, picture.paper);
    // Cuts out the paper object, from its key to the first closing brace, which is its own as long
    // as it holds no nested object. The filler member keeps the commas around it valid.
    const int paperAt = int(json.indexOf(R"("paper")"));
    const int paperEnds = int(json.indexOf('}', paperAt));
    const ParsedLayout inInches = LayoutFromJson(json.left(paperAt) + R"("paperLeftOut": 0)" + json.mid(paperEnds + 1));
    ASSERT_TRUE(inInches.layout) << inInches.detail.toStdString();
    // With the object gone the place comes from the inches, which must be written with enough
    // digits to round back to the same micrometre.
    EXPECT_EQ(inInches.layout->pictures.at(0).paper, picture.paper);
}

struct RecoveryRow {
    const char* name;
    // Decides the unit of the place: micrometres in version 3, preview pixels in version 2.
    int version;
    const char* place;
    std::optional<QRect> paper;
};

void PrintTo(const RecoveryRow& row, std::ostream* out) { *out << row.name; }

class RecoveryNumbers : public ::testing::TestWithParam<RecoveryRow> {};

// A recovery copy's picture with hostile numbers is left out of the page
// offered back, quietly, as any picture it cannot bring back.
TEST_P(RecoveryNumbers, AFrameIsBoundedWhereItIsRead)
{
    const RecoveryRow& row = GetParam();
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("recovery"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/pictures")));
    const QImage picture = orvimg_test::quadrantPicture(40, 60);
    // Both bitmaps exist under the names the JSON gives and have its 40 x 60 size, so a picture
    // left out is left out for its numbers and not for a missing file.
    ASSERT_TRUE(WriteBitmap24(folder + QStringLiteral("/pictures/a.bmp"), picture));
    ASSERT_TRUE(WriteBitmap24(folder + QStringLiteral("/pictures/a.screen.bmp"), picture));
    const QByteArray json =
        QByteArray(R"({"format": "zolleta-recovery", "version": )") + QByteArray::number(row.version) +
        R"(, "settings": {"unit": "inches", "grid": false, "orientation": "portrait"},
             "pictures": [{"slot": 2, "quarterTurns": 0, "turns": 0, "pictureWidth": 40, "pictureHeight": 60,
                           "file": "a.bmp", "screenFile": "a.screen.bmp", )" +
        row.place + "}]}";
    ASSERT_TRUE(orvimg_test::writeFile(folder + QStringLiteral("/page.json"), json));
    const PageRecovery recovery(folder);
    const std::optional<RecoveredPage> left = recovery.LeftPage();
    // The page is offered even when its one picture is dropped, so a refused row gives a page of
    // no pictures and not an empty optional.
    ASSERT_TRUE(left);
    ASSERT_EQ(left->pictures.size(), row.paper ? 1u : 0u);
    if (row.paper)
        EXPECT_EQ(left->pictures[0].paper, *row.paper);
}

// The version 2 rows are inch pixels: 30 x 635 = 19'050 and 150 x 635 = 95'250. A width of
// 1000000000 pixels fits an int, but its micrometres do not. FarOff also fits an int and is
// refused for its distance.
INSTANTIATE_TEST_SUITE_P(
    Rows, RecoveryNumbers,
    ::testing::Values(
        RecoveryRow{"OnPaper", 3, R"("x": -1000, "y": 2000, "width": 35000, "height": 45000)",
                    QRect(-1'000, 2'000, 35'000, 45'000)},
        RecoveryRow{"OlderInPreviewPixels", 2, R"("x": 30, "y": -30, "width": 150, "height": 100)",
                    QRect(19'050, -19'050, 95'250, 63'500)},
        RecoveryRow{"OlderPixelsPastAKilometre", 2, R"("x": 0, "y": 0, "width": 1000000000, "height": 100)",
                    std::nullopt},
        RecoveryRow{"NoWidth", 3, R"("x": 0, "y": 0, "width": 0, "height": 100)", std::nullopt},
        RecoveryRow{"NegativeHeight", 3, R"("x": 0, "y": 0, "width": 100, "height": -100)", std::nullopt},
        RecoveryRow{"PastAnInt", 3, R"("x": 0, "y": 0, "width": 4294967296, "height": 100)", std::nullopt},
        RecoveryRow{"FarOff", 3, R"("x": -2000000000, "y": 0, "width": 100, "height": 100)", std::nullopt},
        RecoveryRow{"NotWhole", 3, R"("x": 0.5, "y": 0, "width": 100, "height": 100)", std::nullopt},
        RecoveryRow{"AsText", 3, R"("x": "0", "y": 0, "width": 100, "height": 100)", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
