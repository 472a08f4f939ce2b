/*
 * Checks the ruler control mainly by its pixels: the drawing tests set properties, render the
 * widget and compare the image with a picture built here, or measure single columns and boxes of
 * it. The expected pictures are painted in the order small ticks, big tick, number, since a later
 * layer covers part of an earlier one. The fixture pins palette and font, on which both sides of a
 * comparison depend. Tests about repaints and clicks show the widget first, and the arithmetic
 * behind the tick positions is also tested directly through its free functions.
 */
#include "controls/ruler.h"

#include "control_test_support.h"

#include <QFontMetrics>
#include <QPainter>
#include <QSignalSpy>
#include <climits>
#include <gtest/gtest.h>

using namespace controltest;

namespace {

// The ruler's picture built pixel by pixel from the description of a tick:
// the lit line from the edge, the shaded tip and the shaded far side.
void expectTick(QImage& image, int position, int size, bool horizontal)
{
    // Ticks are described by a distance along the ruler and one across it from the edge; swapping
    // the two gives the vertical ruler. Pixels outside the picture are dropped, as setPixelColor
    // takes valid positions only.
    auto set = [&](int along, int across, const QColor& colour) {
        const QPoint pixel = horizontal ? QPoint(along, across) : QPoint(across, along);
        if (image.rect().contains(pixel))
            image.setPixelColor(pixel, colour);
    };
    for (int i = 0; i < size; ++i)
        set(position, i, lit);
    set(position, size, shaded);
    // A tick of size 10 at 20 shades column 21 from row 10 up to row 1. Row 0 of that column keeps
    // the face colour, so the shadow starts one pixel in from the edge.
    for (int i = size; i >= 1; --i)
        set(position + 1, i, shaded);
}

// A number on its opaque box in the button face, top-left corner given.
void expectNumber(QImage& image, const QFont& font, const QString& number, QPoint topLeft)
{
    QPainter painter(&image);
    const QFontMetrics metrics(font);
    // The box wipes out whatever ticks lie beneath it, so numbers have to be painted after them.
    // The corner may be negative; the painter clips what falls outside.
    painter.fillRect(QRect(topLeft, QSize(metrics.horizontalAdvance(number), metrics.height())), face);
    painter.setFont(font);
    painter.setPen(text);
    // drawText wants the baseline, not the top of the text, hence the ascent.
    painter.drawText(topLeft + QPoint(0, metrics.ascent()), number);
}

// Used for the ruler and for the expected numbers alike, so both have the same metrics even where
// the system substitutes another family.
QFont legendFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(7);
    return font;
}

struct RulerFixture : ::testing::Test {
    TRuler ruler;
    RulerFixture()
    {
        ruler.setPalette(fixedPalette());
        ruler.setFont(legendFont());
    }
    // Length of the lit line at a position along a horizontal ruler.
    int litLength(const QImage& image, int position)
    {
        // The count ends at the first pixel that is not lit, so 0 means that no tick starts in
        // this column. A short tick painted over a longer one would also cut the count, because
        // its shaded tip would break the line.
        int length = 0;
        while (length < image.height() && at(image, position, length) == lit)
            ++length;
        return length;
    }
};

TEST_F(RulerFixture, NewHorizontalRulerHundredPixelsWide)
{
    // By default the mid ticks are as long as the small ones (10), so position 50 looks like any
    // other small tick and the picture needs no mid pass.
    ruler.resize(100, 30);
    QImage expected(ruler.size(), QImage::Format_RGB32);
    expected.fill(face);
    for (int x = 0; x <= 90; x += 10)
        expectTick(expected, x, 10, true);
    expectTick(expected, 0, 15, true);  // the next big tick would be at 100
    const int numberWidth = QFontMetrics(legendFont()).horizontalAdvance(QStringLiteral("0"));
    // The number is centred on its tick, so at position 0 its left half falls off the picture. Its
    // box starts at row 15 and covers the shaded tip of the big tick.
    expectNumber(expected, legendFont(), QStringLiteral("0"), QPoint(-numberWidth / 2, 15));

    EXPECT_EQ(render(ruler), expected);
}

TEST_F(RulerFixture, NewVerticalRulerWritesNumbersBesideTheTicks)
{
    ruler.setHorizontal(false);
    ruler.resize(30, 100);
    QImage expected(ruler.size(), QImage::Format_RGB32);
    expected.fill(face);
    for (int y = 0; y <= 90; y += 10)
        expectTick(expected, y, 10, false);
    expectTick(expected, 0, 15, false);
    const int numberHeight = QFontMetrics(legendFont()).height();
    expectNumber(expected, legendFont(), QStringLiteral("0"), QPoint(15, -numberHeight / 2));

    EXPECT_EQ(render(ruler), expected);
}

TEST_F(RulerFixture, TickStopsStrictlyBeforeTheLastColumn)
{
    ruler.resize(100, 20);
    ruler.setLegend(false);

    // Positions must lie below width - 1 - End, here 99. 98 is the last one that passes, and it is
    // a big tick because counting starts at Start.
    ruler.setStart(98);
    QImage expected(ruler.size(), QImage::Format_RGB32);
    expected.fill(face);
    expectTick(expected, 98, 15, true);
    EXPECT_EQ(render(ruler), expected) << "a tick at Width - 2 shades the last column";
    EXPECT_EQ(at(render(ruler), 99, 5), shaded);

    ruler.setStart(99);
    expected.fill(face);
    EXPECT_EQ(render(ruler), expected) << "a tick at Width - 1 is not drawn";

    ruler.setStart(0);
    // The limit becomes 100 - 1 - 50 = 49: the tick at 40 stays and the one at 50 goes.
    ruler.setEnd(50);
    const QImage withEnd = render(ruler);
    EXPECT_EQ(litLength(withEnd, 40), 10);
    EXPECT_EQ(litLength(withEnd, 50), 0) << "End keeps the far margin free";
}

// Tick lengths at a small, a mid and a big position for the sizes of the
// two display units and with the mid or big pass suppressed.
struct PassCase {
    // Sizes given to the ruler first, then the lit length expected at each of the three positions.
    int tickSize, midSize, bigSize;
    int atSmall, atMid, atBig;
};

void PrintTo(const PassCase& row, std::ostream* out)
{
    *out << "sizes " << row.tickSize << "/" << row.midSize << "/" << row.bigSize;
}

class RulerPasses : public RulerFixture, public ::testing::WithParamInterface<PassCase> {};

TEST_P(RulerPasses, LongerTicksOnlyWhenLongerThanSmallOnes)
{
    const PassCase& row = GetParam();
    ruler.resize(200, 20);
    ruler.setLegend(false);
    // Mid ticks fall every 5 * 4 = 20 pixels and big ones every 5 * 8 = 40. So 45 has a small tick
    // only, 60 a mid one, and 80 both a mid and a big one.
    ruler.setTickSpacing(5);
    ruler.setMidTicks(4);
    ruler.setBigTicks(8);
    ruler.setTickSize(row.tickSize);
    ruler.setMidSize(row.midSize);
    ruler.setBigSize(row.bigSize);
    const QImage image = render(ruler);
    EXPECT_EQ(litLength(image, 45), row.atSmall);
    EXPECT_EQ(litLength(image, 60), row.atMid);
    EXPECT_EQ(litLength(image, 80), row.atBig);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RulerPasses,
                         ::testing::Values(PassCase{5, 8, 9, 5, 8, 9},    // inches
                                           PassCase{5, 4, 9, 5, 5, 9},    // millimetres: no mid ticks
                                           PassCase{5, 5, 9, 5, 5, 9},    // equal length: no mid ticks
                                           PassCase{5, 8, 5, 5, 8, 8},    // no big pass; mid shows
                                           PassCase{6, 8, 3, 6, 8, 8}));  // big shorter: suppressed

TEST_F(RulerFixture, NegativeLegendStepCountsDown)
{
    ruler.resize(300, 30);
    ruler.setLegendStart(3);
    ruler.setLegendStep(-2);
    const QImage image = render(ruler);
    const QFontMetrics metrics(legendFont());
    const QStringList numbers{QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("-1")};
    for (int index = 0; index < numbers.size(); ++index) {
        // Ten small ticks of 10 pixels make one big interval, so the numbers 3, 1 and -1 stand at
        // 0, 100 and 200.
        const int position = index * 100;
        const QRect box(QPoint(position - metrics.horizontalAdvance(numbers[index]) / 2, 15),
                        QSize(metrics.horizontalAdvance(numbers[index]), metrics.height()));
        // Starting from a copy of the rendered image and comparing the box alone leaves the
        // surrounding ticks out of this test.
        QImage expected = image.copy();
        expectNumber(expected, legendFont(), numbers[index], box.topLeft());
        EXPECT_EQ(image.copy(box), expected.copy(box)) << "number at " << position;
    }
    EXPECT_EQ(rulerLegendValue(7, 0, 5), 7) << "a step of 0 repeats LegendStart";
}

TEST_F(RulerFixture, RejectedAndEqualValuesNeitherStoreNorRepaint)
{
    ruler.resize(100, 20);
    // A hidden widget gets no paint events, so the zero counts below would prove nothing without
    // this.
    showAndWait(ruler);
    const std::vector<std::pair<const char*, std::function<void()>>> ignored{
        {"TickSpacing 1", [&] { ruler.setTickSpacing(1); }}, {"BigTicks 0", [&] { ruler.setBigTicks(0); }},
        {"MidTicks -3", [&] { ruler.setMidTicks(-3); }},     {"TickSize 1", [&] { ruler.setTickSize(1); }},
        {"BigSize 0", [&] { ruler.setBigSize(0); }},         {"MidSize -1", [&] { ruler.setMidSize(-1); }},
        {"Start -1", [&] { ruler.setStart(-1); }},           {"equal TickSpacing", [&] { ruler.setTickSpacing(10); }},
        {"equal Horizontal", [&] { ruler.setHorizontal(true); }},
        {"equal PenColor", [&] { ruler.setPenColor(SystemColor::BtnHighlight); }},
    };
    for (const auto& [name, action] : ignored)
        EXPECT_EQ(paintsDuring(ruler, action), 0) << name;
    EXPECT_EQ(ruler.TickSpacing(), 10);
    EXPECT_EQ(ruler.BigTicks(), 10);
    EXPECT_EQ(ruler.MidTicks(), 5);
    EXPECT_EQ(ruler.TickSize(), 10);
    EXPECT_EQ(ruler.BigSize(), 15);
    EXPECT_EQ(ruler.MidSize(), 10);
    EXPECT_EQ(ruler.Start(), 0);

    // 2 is the smallest spacing taken, as 1 was refused above; it also shows that the paint
    // counter does react.
    EXPECT_EQ(paintsDuring(ruler, [&] { ruler.setTickSpacing(2); }), 1);
    EXPECT_EQ(ruler.TickSpacing(), 2);
    EXPECT_EQ(paintsDuring(ruler, [&] { ruler.setLegendColor(Qt::red); }), 1);
}

TEST(RulerPositions, HugeStepsNeitherOverflowNorLoop)
{
    // About 4.6e18, which still fits in 64 bits even after a start is added, whereas an int would
    // overflow.
    const qint64 product = qint64(INT_MAX) * INT_MAX;
    EXPECT_EQ(rulerPositions(20, product, 449), std::vector<qint64>{20});
    // The limit itself is excluded, so a start equal to it yields nothing.
    EXPECT_EQ(rulerPositions(INT_MAX, 10, INT_MAX), std::vector<qint64>{});
    EXPECT_EQ(rulerPositions(5, 0, 100), std::vector<qint64>{5}) << "a step that is not positive ends at once";
    EXPECT_EQ(rulerPositions(0, 40, 100), (std::vector<qint64>{0, 40, 80}));
    // This is 2147483747, just above INT_MAX, so the limit has to be computed in 64 bits.
    EXPECT_EQ(rulerLimit(100, INT_MIN), qint64(100) - 1 - INT_MIN);
}

TEST_F(RulerFixture, ExtremeSettingsPaintTheVisiblePartOnly)
{
    ruler.resize(100, 20);
    ruler.setTickSpacing(INT_MAX);
    ruler.setMidTicks(INT_MAX);
    ruler.setBigTicks(INT_MAX);
    // Longer than the small ticks, so that the mid pass runs as well, with a step of INT_MAX *
    // INT_MAX.
    ruler.setMidSize(12);
    ruler.setStart(3);
    ruler.setLegendStep(INT_MAX);
    const QImage huge = render(ruler);
    EXPECT_EQ(litLength(huge, 3), 15) << "the big tick at Start alone";
    EXPECT_EQ(litLength(huge, 13), 0);

    // A huge negative End lets ticks run past the edge; only the visible
    // ones are drawn.
    ruler.setTickSpacing(2);
    // The limit now allows over a billion ticks at this spacing, so the drawing also has to stop
    // at the visible edge.
    ruler.setEnd(INT_MIN);
    ruler.setStart(0);
    const QImage clipped = render(ruler);
    EXPECT_EQ(litLength(clipped, 98), 10);
    EXPECT_EQ(at(clipped, 99, 5), shaded);
}

TEST_F(RulerFixture, ClickIsReported)
{
    ruler.resize(100, 20);
    showAndWait(ruler);
    QSignalSpy clicks(&ruler, &TCustomControl::clicked);
    QTest::mouseClick(&ruler, Qt::LeftButton, {}, QPoint(50, 10));
    QTest::mouseClick(&ruler, Qt::RightButton, {}, QPoint(50, 10));
    // Two clicks with different buttons must give one signal between them.
    EXPECT_EQ(clicks.count(), 1);
}

}
