// The calibration page's geometry and drawing, the arithmetic that turns
// what the user measured into a calibration, and how calibrations are kept.
#include "app/SettingsStore.h"
#include "calibration_measure.h"
#include "output/CalibrationDialog.h"
#include "output/CalibrationPage.h"
#include "output/PrinterCalibration.h"
#include "controls/NumEdit.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <functional>
#include <ostream>
#include <gtest/gtest.h>
#include <limits>

namespace {

using calibrationtest::OutlineAround;
using calibrationtest::QuarterIn;

// One length, its resolution and the whole pixels it must come to: millimetres times dpi over
// 25.4, rounded to the nearest. 100 mm at 300 dpi is 1181.10 and gives 1181, while at 720 dpi it
// is 2834.65 and gives 2835.
struct LengthCase {
    double millimetres;
    int dpi;
    int pixels;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LengthCase. The same holds for the other PrintTo functions below.
void PrintTo(const LengthCase& length, std::ostream* out)
{
    *out << length.millimetres << " mm at " << length.dpi << " dpi";
}

class LengthInPixels : public ::testing::TestWithParam<LengthCase> {};

TEST_P(LengthInPixels, IsTheLengthAtTheResolutionRounded)
{
    EXPECT_EQ(PixelsOfLength(GetParam().millimetres, GetParam().dpi), GetParam().pixels);
}

// The 1 mm case tells rounding from cutting off: 11.81 pixels must give 12, not 11. 101.6 mm is
// exactly 4 inches, so its pixel counts come out whole.
INSTANTIATE_TEST_SUITE_P(Lengths, LengthInPixels,
                         ::testing::Values(LengthCase{100, 300, 1181}, LengthCase{101.6, 300, 1200},
                                           LengthCase{100, 600, 2362}, LengthCase{101.6, 600, 2400},
                                           LengthCase{100, 720, 2835}, LengthCase{50, 720, 1417},
                                           LengthCase{1, 300, 12}, LengthCase{0, 600, 0}));

TEST(RulerTicks, MillimetresAndSixteenthsLandOnTheirRoundedPixelsWithLongerTicksAndNumbers)
{
    // The range from first to last includes both ends: the last case gets ticks on 150 and on 300.
    // Each expected tick is its pixel, its length in pixels and its number, with -1 for a tick
    // that carries none.
    struct Case {
        RulerUnit unit;
        int dpi;
        int first;
        int last;
        std::vector<RulerTick> ticks;
    };
    // At 300 dpi a millimetre is 11.81 pixels and a sixteenth of an inch
    // 18.75; ticks reach 1.5, 2.5 and 3.5 mm (18, 30, 41 pixels), inch
    // ticks 1, 1.5, 2, 2.8 and 3.5 mm.
    const Case cases[] = {
        {RulerUnit::Millimetres, 300, 100, 130, {{106, 18, -1}, {118, 41, 10}, {130, 18, -1}}},
        {RulerUnit::Millimetres, 300, 55, 60, {{59, 30, -1}}},
        {RulerUnit::Millimetres, 600, 0, 0, {{0, 83, 0}}},
        {RulerUnit::Inches, 300, 0, 40, {{0, 41, 0}, {19, 12, -1}, {38, 18, -1}}},
        {RulerUnit::Inches, 300, 280, 310, {{281, 12, -1}, {300, 41, 1}}},
        {RulerUnit::Inches, 600, 150, 300, {{150, 47, -1}, {188, 24, -1}, {225, 35, -1}, {263, 24, -1}, {300, 66, -1}}},
    };
    // Half pixels round up: at 600 dpi five sixteenths of an inch lie at 187.5 and are expected on
    // 188. Tick lengths are rounded as well, so 2 mm there is 47.24 pixels and becomes 47.
    for (const Case& c : cases)
        EXPECT_EQ(RulerTicks(c.unit, c.dpi, c.first, c.last), c.ticks) << c.dpi << " dpi from " << c.first;
}

TEST(RulerPiece, EachEdgeCountsAcrossFromItselfAndAlongFromTheLeftOrTop)
{
    // Width and height differ so that mixing them up shows. The piece starts 10 pixels in from its
    // edge and reaches 20 further, which puts its top at 2000 - 10 - 20 = 1970 on the bottom edge
    // and its left at 1000 - 10 - 20 = 970 on the right edge.
    const QSize page(1000, 2000);
    const struct {
        RulerEdge edge;
        QRect piece;
    } cases[] = {
        {RulerEdge::Top, QRect(300, 10, 3, 20)},
        {RulerEdge::Bottom, QRect(300, 1970, 3, 20)},
        {RulerEdge::Left, QRect(10, 300, 20, 3)},
        {RulerEdge::Right, QRect(970, 300, 20, 3)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RulerPiece(c.edge, page, 300, 3, 10, 20), c.piece) << int(c.edge);
}

// A paper by its printable area in pixels and the squares its page must hold. An empty list means
// that no square fits, as on the tiny paper, where 300 pixels at 300 dpi are only 25.4 mm.
struct PaperCase {
    const char* name;
    QSize printable;
    int dpi;
    std::vector<double> squares;  // millimetres, in order
};

void PrintTo(const PaperCase& paper, std::ostream* out) { *out << paper.name; }

class CalibrationLayoutOnPaper : public ::testing::TestWithParam<PaperCase> {};

TEST_P(CalibrationLayoutOnPaper, SquaresOfExactPixelsFitBetweenTheRulersClearOfTheText)
{
    const PaperCase& paper = GetParam();
    const CalibrationLayout layout = LayOutCalibrationPage(paper.printable, paper.dpi);
    // A QRect built from two points includes both of them, hence the - 1: on a page 2400 wide the
    // last column is 2399, and the area inside the rulers ends rulerDepth before it.
    const QRect inside(QPoint(layout.rulerDepth, layout.rulerDepth),
                       QPoint(paper.printable.width() - 1 - layout.rulerDepth,
                              paper.printable.height() - 1 - layout.rulerDepth));
    // This has to stop the test on a mismatch, because the loop uses the same index for both
    // lists.
    ASSERT_EQ(layout.squares.size(), paper.squares.size());
    for (size_t index = 0; index < layout.squares.size(); ++index) {
        const CalibrationSquare& square = layout.squares[index];
        EXPECT_EQ(square.millimetres, paper.squares[index]);
        // The outline must have the same rounded pixel count both ways, for example 1181 x 1181
        // for 100 mm at 300 dpi, since calibration compares the printed square with its nominal
        // length.
        const int side = PixelsOfLength(square.millimetres, paper.dpi);
        EXPECT_EQ(square.outline.size(), QSize(side, side)) << square.caption.toStdString();
        EXPECT_TRUE(inside.contains(square.outline)) << square.caption.toStdString();
        EXPECT_FALSE(square.outline.intersects(layout.textArea)) << square.caption.toStdString();
        // Comparing with the earlier squares only still covers every pair once and never sets a
        // square against itself.
        for (size_t other = 0; other < index; ++other)
            EXPECT_FALSE(square.outline.intersects(layout.squares[other].outline));
    }
    // A layout may go without text. The check is skipped then, because QRect::contains is false
    // for a null rectangle.
    if (!layout.textArea.isEmpty())
        EXPECT_TRUE(inside.contains(layout.textArea));
}

// The 4 x 6 photo papers get the smaller squares because their short side is too narrow: 1125
// pixels at 300 dpi are 95.25 mm, less than the 100 mm square alone. The names given by the lambda
// become part of the test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Papers, CalibrationLayoutOnPaper,
    ::testing::Values(PaperCase{"letter_300", QSize(2400, 3150), 300, {100, 101.6}},
                      PaperCase{"letter_600", QSize(4800, 6300), 600, {100, 101.6}},
                      PaperCase{"a4_720", QSize(5669, 8019), 720, {100, 101.6}},
                      // Landscape Letter: the squares stand side by side.
                      PaperCase{"letter_landscape_300", QSize(3150, 2400), 300, {100, 101.6}},
                      PaperCase{"photo_4x6_300", QSize(1125, 1725), 300, {50, 50.8}},
                      PaperCase{"photo_4x6_720", QSize(2700, 4140), 720, {50, 50.8}},
                      PaperCase{"photo_6x4_600", QSize(3450, 2250), 600, {50, 50.8}},
                      PaperCase{"tiny", QSize(300, 300), 300, {}}),
    [](const ::testing::TestParamInfo<PaperCase>& info) { return std::string(info.param.name); });

// The whole page as the bands give it.
QImage DrawnPage(const CalibrationLayout& layout, qint64 bandBytes)
{
    // The image starts with undefined pixels and is filled only by the bands, so its content means
    // something only if they cover every row. The check of top after drawing makes sure of that.
    QImage page(layout.pageSize, QImage::Format_RGB32);
    int top = 0;
    const OutputResult result = MakeCalibrationPage(
        layout, {QStringLiteral("Zolleta calibration page")},
        [&](const QImage& band, QString&) {
            // Rows are copied whole, so a band must have the page's width and four bytes a pixel,
            // as Format_RGB32 has. A wider band would write past the end of the page's row.
            for (int row = 0; row < band.height(); ++row)
                std::memcpy(page.scanLine(top + row), band.constScanLine(row), size_t(band.bytesPerLine()));
            // Bands carry no position of their own here: each is placed right below the one
            // before, so they must arrive from top to bottom without gaps or overlap.
            top += band.height();
            return true;
        },
        {}, bandBytes);
    EXPECT_EQ(result.outcome, OutputOutcome::Written);
    EXPECT_EQ(top, layout.pageSize.height());
    return page;
}

TEST(CalibrationPageDrawing, SquaresAndCornerMarksStandOnTheirExactPixelsInAnyBands)
{
    // The page is 8 x 10.5 inches. Multiplying by 21 before halving keeps the half inch in whole
    // numbers: 21 * 300 / 2 is 3150.
    for (const int dpi : {300, 600}) {
        const CalibrationLayout layout = LayOutCalibrationPage(QSize(8 * dpi, 21 * dpi / 2), dpi);
        // Bands of 37 rows: lines and text cut across band edges.
        const QImage whole = DrawnPage(layout, qint64(layout.pageSize.width()) * 4 * 37);
        // The second drawing allows a band as large as the page, 2400 * 4 * 3150 bytes, and must
        // match the banded one pixel for pixel. It is done at one resolution only.
        if (dpi == 300)
            EXPECT_TRUE(whole == DrawnPage(layout, qint64(layout.pageSize.width()) * 4 * layout.pageSize.height()));
        // The walk starts a quarter of the way in, 295 pixels for a side of 1181, and stops at the
        // first dark pixel it meets. A line thickened inwards would stop it early and make the
        // rectangle too small.
        for (const CalibrationSquare& square : layout.squares)
            EXPECT_EQ(OutlineAround(whole, QuarterIn(square.outline)), square.outline)
                << square.caption.toStdString() << " at " << dpi;
        const int right = layout.pageSize.width() - 1;
        const int bottom = layout.pageSize.height() - 1;
        for (const QPoint corner : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)})
            EXPECT_TRUE(calibrationtest::Dark(whole, corner.x(), corner.y())) << corner.x() << ',' << corner.y();
        // Black on white: nothing grey.
        for (int y = 0; y < whole.height(); y += 7)
            for (int x = 0; x < whole.width(); ++x) {
                // Every seventh row is read, but each pixel of it. Text smoothed at its edges
                // would show up here as grey. The assertion ends the test at the first such pixel
                // instead of reporting thousands.
                const QRgb pixel = whole.pixel(x, y);
                ASSERT_TRUE(pixel == qRgb(0, 0, 0) || pixel == qRgb(255, 255, 255)) << x << ',' << y;
            }
    }
}

// What a user could have read off a print, with the calibration it must give. Width and height are
// in the unit of the chosen square, but both points are in millimetres even for the inch square:
// in the inches case 3.2 - 3.0 gives an offset of 0.2 mm.
struct MeasurementCase {
    const char* name;
    size_t square;  // in CalibrationSquareChoices()
    double width, height;
    QPointF measured, expected;
    PrinterCalibration calibration;
};

void PrintTo(const MeasurementCase& measurement, std::ostream* out) { *out << measurement.name; }

class CalibrationArithmetic : public ::testing::TestWithParam<MeasurementCase> {};

TEST_P(CalibrationArithmetic, ScaleIsDrawnOverMeasuredAndOffsetExpectedLessMeasured)
{
    const MeasurementCase& c = GetParam();
    // A print that came out short must be enlarged: 98 mm measured of 100 gives a scale of 100 /
    // 98, about 1.02. A left margin of 7.35 mm where 6.35 was expected gives an offset of -1 mm, a
    // shift back to the left.
    const std::optional<PrinterCalibration> calibration = CalibrationFrom(
        MeasurementOf(CalibrationSquareChoices().at(c.square), c.width, c.height, c.measured, c.expected));
    // The optional is read below, so an empty one has to end the test here.
    ASSERT_TRUE(calibration);
    EXPECT_DOUBLE_EQ(calibration->scaleX, c.calibration.scaleX);
    EXPECT_DOUBLE_EQ(calibration->scaleY, c.calibration.scaleY);
    // Differences of decimals such as 3.2 - 3.0 are not exactly 0.2 in binary, so the offsets get
    // a tolerance while the scales are compared as doubles.
    EXPECT_NEAR(calibration->offsetXMillimetres, c.calibration.offsetXMillimetres, 1e-12);
    EXPECT_NEAR(calibration->offsetYMillimetres, c.calibration.offsetYMillimetres, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Measurements, CalibrationArithmetic,
    ::testing::Values(
        MeasurementCase{"true", 0, 100, 100, {6.35, 6.35}, {6.35, 6.35}, {1, 1, 0, 0}},
        MeasurementCase{"short_100mm", 0, 98, 101, {7.35, 5.85}, {6.35, 6.35}, {100 / 98.0, 100 / 101.0, -1, 0.5}},
        MeasurementCase{"inches", 1, 3.9, 4.1, {3.0, 3.0}, {3.2, 2.9}, {4 / 3.9, 4 / 4.1, 0.2, -0.1}},
        MeasurementCase{"small_50mm", 2, 49, 50, {0, 0}, {0, 0}, {50 / 49.0, 1, 0, 0}}),
    [](const ::testing::TestParamInfo<MeasurementCase>& info) { return std::string(info.param.name); });

// Figures a measurement cannot have come from, each refused with a reason
// that names what was typed, in the unit it was typed in.
struct HostileMeasurement {
    const char* name;
    size_t square;  // in CalibrationSquareChoices()
    double width, height;
    // Left as {}, both points are (0, 0). The offset is then zero, and only the width or height
    // can be the cause of the refusal.
    QPointF measured, expected;
    const char* reasonHolds;  // a part of the reason
};

void PrintTo(const HostileMeasurement& measurement, std::ostream* out) { *out << measurement.name; }

class HostileCalibration : public ::testing::TestWithParam<HostileMeasurement> {};

TEST_P(HostileCalibration, IsRefusedSayingWhy)
{
    const HostileMeasurement& c = GetParam();
    const CalibrationMeasurement measured =
        MeasurementOf(CalibrationSquareChoices().at(c.square), c.width, c.height, c.measured, c.expected);
    // The reason and the calibration are asked for separately and must agree: figures that get a
    // reason must also give no calibration.
    const QString reason = CalibrationRefusal(measured);
    EXPECT_TRUE(reason.contains(QString::fromUtf8(c.reasonHolds))) << reason.toStdString();
    EXPECT_FALSE(CalibrationFrom(measured));
}

// Any ordered comparison with NaN is false, so a check that only asks whether a value is too small
// or too large lets it through. These cases keep that from happening for lengths and margins.
constexpr double NotANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinite = std::numeric_limits<double>::infinity();

// The limits follow from the scales 0.8 and 1.25: a 100 mm square may measure 80 to 125 mm and a 4
// inch one 3.2 to 5 inches. Zero, negative and NaN figures are called no length, while infinity
// and 1e-300 count as lengths outside the range. A left margin of 40 mm against 6.35 is 33.65 mm
// off, beyond the 25.4 allowed.
INSTANTIATE_TEST_SUITE_P(
    Measurements, HostileCalibration,
    ::testing::Values(
        HostileMeasurement{"mm_square_typed_as_1mm", 0, 1, 100, {}, {}, "between 80 mm and 125 mm each way; 1 mm wide"},
        HostileMeasurement{"too_long", 0, 100, 126, {}, {}, "126 mm high is not a print of it"},
        HostileMeasurement{"fifth_short_and_a_bit", 0, 79.9, 100, {}, {}, "79.9 mm wide"},
        HostileMeasurement{"inch_square_typed_in_mm", 1, 101.6, 101.6, {}, {}, "between 3.2 in and 5 in"},
        HostileMeasurement{"zero", 2, 0, 50, {}, {}, "is no length"},
        HostileMeasurement{"negative", 2, 50, -50, {}, {}, "is no length"},
        HostileMeasurement{"not_a_number", 0, NotANumber, 100, {}, {}, "is no length"},
        HostileMeasurement{"infinite", 0, 100, Infinite, {}, {}, "not a print of it"},
        HostileMeasurement{"tiny", 0, 1e-300, 100, {}, {}, "not a print of it"},
        HostileMeasurement{"margin_far_off", 0, 100, 100, {40, 6.35}, {6.35, 6.35}, "paper's left edge"},
        HostileMeasurement{"margin_not_a_number", 0, 100, 100, {6.35, NotANumber}, {6.35, 6.35}, "top edge"}),
    [](const ::testing::TestParamInfo<HostileMeasurement>& info) { return std::string(info.param.name); });

TEST(CalibrationFromMeasurement, TheBoundsThemselvesAreCalibrations)
{
    // 125 mm and 80 mm measured of the 100 mm square: scales 0.8 and 1.25.
    const std::optional<PrinterCalibration> widest =
        CalibrationFrom(MeasurementOf(CalibrationSquareChoices().at(0), 125, 80, {0, 0}, {25.4, 0}));
    // All three limits are inclusive: 100 / 125 is the smallest scale, 100 / 80 the largest and
    // 25.4 - 0 the largest offset.
    ASSERT_TRUE(widest);
    EXPECT_DOUBLE_EQ(widest->scaleX, SmallestCalibrationScale);
    EXPECT_DOUBLE_EQ(widest->scaleY, LargestCalibrationScale);
    EXPECT_DOUBLE_EQ(widest->offsetXMillimetres, LargestCalibrationOffset);
}

TEST(CalibrationPlacement, OffsetsArePixelsAtTheOutputsResolution)
{
    PrintPlacement placement;
    // Offsets turn from millimetres into pixels without rounding: -1 mm at 600 dpi is -600 / 25.4,
    // about -23.62 pixels, and 25.4 mm is 600. The scales pass through unchanged.
    ApplyCalibration(PrinterCalibration{100 / 98.0, 1.01, -1.0, 25.4}, 600, placement);
    EXPECT_DOUBLE_EQ(placement.scaleX, 100 / 98.0);
    EXPECT_DOUBLE_EQ(placement.scaleY, 1.01);
    EXPECT_NEAR(placement.offsetX, -600 / 25.4, 1e-9);
    EXPECT_NEAR(placement.offsetY, 600, 1e-9);
    // The same placement is used again, so this shows that applying a calibration replaces the
    // earlier values and does not add to them.
    ApplyCalibration(PrinterCalibration(), 600, placement);
    EXPECT_TRUE(placement.IsIdentity());
}

TEST(PrinterCalibrations, KeptPerPrinterAndPaperAndForgottenOnReset)
{
    PrinterCalibrations calibrations;
    const PrinterCalibration shrunk{100 / 98.0, 100 / 98.0, -1, 0};
    calibrations.Set(QStringLiteral("ZolletaPhoto"), QStringLiteral("Letter"), shrunk);
    EXPECT_EQ(calibrations.Of(QStringLiteral("ZolletaPhoto"), QStringLiteral("Letter")), shrunk);
    // A printer and paper with nothing stored give the identity, so callers need no separate case
    // for them. Both parts count: neither another paper nor another printer finds the entry.
    EXPECT_TRUE(calibrations.Of(QStringLiteral("ZolletaPhoto"), QStringLiteral("A4")).IsIdentity());
    EXPECT_TRUE(calibrations.Of(QStringLiteral("Office"), QStringLiteral("Letter")).IsIdentity());
    // Storing the identity is how an entry is removed. Of would give the identity either way, so
    // only the empty All below proves that nothing was kept.
    calibrations.Set(QStringLiteral("ZolletaPhoto"), QStringLiteral("Letter"), PrinterCalibration());
    EXPECT_TRUE(calibrations.Of(QStringLiteral("ZolletaPhoto"), QStringLiteral("Letter")).IsIdentity());
    EXPECT_TRUE(calibrations.All().isEmpty());
}

TEST(CalibrationText, ReadsBackWhatWasWrittenAndRefusesAnythingElse)
{
    // The text holds scale X, scale Y, offset X and offset Y, separated by spaces. 100 / 98.0 has
    // no short decimal form, so writing too few digits would read back a different number.
    const PrinterCalibration calibration{100 / 98.0, 0.995, -1.25, 0.3333333333333333};
    EXPECT_EQ(CalibrationFromText(CalibrationText(calibration)), calibration);
    // Edited or damaged settings: nothing a measurement could make.
    for (const char* text : {"", "1 1 0", "1 1 0 0 0", "0 1 0 0", "1 -2 0 0", "1 1 x 0", "1 1 nan 0", "1e12 1 0 0",
                             "1 1e-12 0 0", "100 1 0 0", "0.79 1 0 0", "1 1.26 0 0", "1 1 1e12 0", "1 1 0 -26",
                             "1 1 inf 0", "1 1 0 1e400", "inf inf inf inf", "1 1 0x10 0"})
        EXPECT_FALSE(CalibrationFromText(QString::fromLatin1(text))) << text;
    // The limits themselves are accepted, while 0.79, 1.26 and -26 just beyond them are refused
    // above.
    EXPECT_TRUE(CalibrationFromText(QStringLiteral("0.8 1.25 -25.4 25.4")));
}

TEST(CalibrationSettings, RoundTripThroughTheSettingsFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Orvane.ini"));
    settings::StoredSettings values;
    values.calibrations.insert(PrinterCalibrations::KeyOf(QStringLiteral("ZolletaPhoto"), QStringLiteral("Letter")),
                               PrinterCalibration{100 / 98.0, 1.02, -1, 0.5});
    // Spaces and brackets in a printer's name must survive being part of a key in the file.
    values.calibrations.insert(
        PrinterCalibrations::KeyOf(QStringLiteral("Print to File (PDF)"), QStringLiteral("A4")),
        PrinterCalibration{1, 0.99, 0, 0});
    {
        // Each block ends the life of its QSettings, which writes pending changes to the file
        // before the next one opens it.
        QSettings store(path, QSettings::IniFormat);
        ASSERT_TRUE(settings::SaveSettings(store, values));
    }
    {
        QSettings store(path, QSettings::IniFormat);
        // One entry has too few numbers and the other a scale far out of range. Loading must skip
        // both and still give the two good ones, without failing as a whole.
        store.setValue(QStringLiteral("ZolletaBrush/Calibration/Broken/A4"), QStringLiteral("1 1"));
        store.setValue(QStringLiteral("ZolletaBrush/Calibration/Huge/A4"), QStringLiteral("1e12 1 0 0"));
    }
    QSettings store(path, QSettings::IniFormat);
    EXPECT_EQ(settings::LoadSettings(store).calibrations, values.calibrations);
    // This pins the stored key and text format. A change to either would leave calibrations
    // already saved by users unread, even if the round trip above still passed.
    EXPECT_EQ(store.value(QStringLiteral("ZolletaBrush/Calibration/ZolletaPhoto/Letter")).toString(),
              CalibrationText(PrinterCalibration{100 / 98.0, 1.02, -1, 0.5}));
}

// Shows the dialog, lets fill type into it once it is up, then closes it
// with press; gives what it closed with and the figures typed.
std::pair<int, CalibrationMeasurement> AnswerDialog(const std::function<void(CalibrationDialog&)>& fill,
                                                    QPushButton* CalibrationDialog::*press)
{
    CalibrationDialog dialog(QStringLiteral("ZolletaPhoto"), QStringLiteral("Letter"), QPointF(6.35, 6.35),
                             PrinterCalibration());
    // The timer is set before exec because exec blocks until the dialog closes; its event loop
    // then runs the lambda. Capturing fill by reference is sound for the same reason. If the
    // pressed button left the dialog open, exec would not return, so fill must leave figures that
    // the button accepts.
    QTimer::singleShot(0, &dialog, [&dialog, &fill, press] {
        fill(dialog);
        (dialog.*press)->click();
    });
    const int outcome = dialog.exec();
    return {outcome, dialog.Measurement()};
}

TEST(CalibrationDialog, TypedFiguresAreTheMeasurementAndEachButtonSaysWhatToDo)
{
    // Selecting everything first makes the typed keys replace the figure already there instead of
    // adding to it.
    const auto type = [](TNumEdit* edit, const QString& text) {
        edit->selectAll();
        QTest::keyClicks(edit, text);
        edit->Validate();
    };
    const auto [okOutcome, measured] = AnswerDialog(
        [&](CalibrationDialog& dialog) {
            // The choice decides how the figures for width and height are read: 3.9 becomes 3.9 *
            // 25.4 = 99.06 mm. The left margin stays in millimetres and comes back as 7.35.
            dialog.SquareChoice->setCurrentIndex(1);  // the 4 in square, in inches
            type(dialog.MeasuredWidth, QStringLiteral("3.9"));
            type(dialog.MeasuredHeight, QStringLiteral("4.1"));
            type(dialog.MeasuredLeft, QStringLiteral("7.35"));
        },
        &CalibrationDialog::OkButton);
    EXPECT_EQ(okOutcome, CalibrationDialog::Calibrated);
    EXPECT_DOUBLE_EQ(measured.squareMillimetres, 101.6);
    EXPECT_DOUBLE_EQ(measured.measuredWidth, 3.9 * 25.4);
    EXPECT_DOUBLE_EQ(measured.measuredHeight, 4.1 * 25.4);
    EXPECT_DOUBLE_EQ(measured.measuredLeft, 7.35);
    // The top margin was not typed, so it keeps its starting value, the expected margin given to
    // the dialog.
    EXPECT_DOUBLE_EQ(measured.measuredTop, 6.35);
    EXPECT_DOUBLE_EQ(measured.expectedLeft, 6.35);

    // Untouched, the figures are those of a true printer.
    const auto [cancelOutcome, untouched] = AnswerDialog([](CalibrationDialog&) {}, &CalibrationDialog::CancelButton);
    EXPECT_EQ(cancelOutcome, CalibrationDialog::Cancelled);
    // The identity means that width and height start at the square's own size and the margins at
    // the expected ones.
    EXPECT_TRUE(CalibrationFrom(untouched)->IsIdentity());
    EXPECT_EQ(AnswerDialog([](CalibrationDialog&) {}, &CalibrationDialog::ResetButton).first,
              CalibrationDialog::ResetToIdentity);
}

// A 100 mm square typed as measuring 1 mm would make every print 100 times
// larger: OK leaves the dialog open and says why, and the figures put
// right close it.
TEST(CalibrationDialog, OkRefusesFiguresNoPrintCouldHaveAndSaysWhy)
{
    CalibrationDialog dialog(QStringLiteral("ZolletaPhoto"), QStringLiteral("A4"), QPointF(6.35, 6.35),
                             PrinterCalibration());
    // Both are filled inside the lambda between the two clicks, since the second click closes the
    // dialog and the refused state can't be seen after exec.
    bool refusedOpen = false;
    QString reason;
    QTimer::singleShot(0, &dialog, [&] {
        // The text is set without a call to Validate, so the click on OK itself has to take it up.
        dialog.MeasuredWidth->setText(QStringLiteral("1"));
        dialog.OkButton->click();
        refusedOpen = dialog.isVisible() && !dialog.Refusal->isHidden();
        reason = dialog.Refusal->text();
        dialog.MeasuredWidth->setText(QStringLiteral("99"));
        // 99 mm lies within 80 to 125, so this click closes the dialog. Were it refused too, exec
        // would keep waiting and the test would hang.
        dialog.OkButton->click();
    });
    EXPECT_EQ(dialog.exec(), CalibrationDialog::Calibrated);
    EXPECT_TRUE(refusedOpen);
    EXPECT_TRUE(reason.contains(QStringLiteral("1 mm wide is not a print of it"))) << reason.toStdString();
    // The refused 1 mm must leave no trace: the scale comes from the corrected figure alone, 100 /
    // 99.
    EXPECT_DOUBLE_EQ(CalibrationFrom(dialog.Measurement())->scaleX, 100 / 99.0);
}

}  // namespace
