/*
 * Paints a scale of ticks and numbers along one side of a control. paintEvent turns the spacings
 * into lists of 64-bit positions, each position into a notch of three rectangles, and each big
 * tick's index into a number. The setters keep the start at zero or more and the spacings and
 * counts at two or more, and the painting relies on this for steps that move forward.
 */
#include "controls/ruler.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

std::vector<qint64> rulerPositions(qint64 start, qint64 step, qint64 limit)
{
    std::vector<qint64> positions;
    // From 0 in steps of 10 with a limit of 35 this gives 0, 10, 20 and 30; a start at or past the
    // limit gives an empty list.
    for (qint64 position = start; position < limit; position += step) {
        positions.push_back(position);
        if (step <= 0)
            break;
    }
    return positions;
}

qint64 rulerLimit(int length, int end)
{
    // A length of 100 with an end of 0 gives 99, so the last notch can start at 98 and its shaded
    // side still fits in column 99.
    return qint64(length) - 1 - end;
}

RulerNotch RulerNotchAt(int position, int size, bool horizontal)
{
    if (horizontal)
        return {QRect(position, 0, 1, size), QRect(position, size, 1, 1), QRect(position + 1, 1, 1, size)};
    return {QRect(0, position, size, 1), QRect(size, position, 1, 1), QRect(1, position + 1, size, 1)};
}

qint64 rulerLegendValue(int legendStart, int legendStep, qint64 index)
{
    // The 64-bit index widens the whole sum, so a large step does not overflow int.
    return legendStart + index * legendStep;
}

TRuler::TRuler(QWidget* parent)
    : TCustomControl(parent, SystemColor::BtnFace)
{
}

void TRuler::setStart(int value) { assign(start, value, value >= 0); }
void TRuler::setEnd(int value) { assign(end, value); }
void TRuler::setTickSpacing(int value) { assign(tickSpacing, value, value >= 2); }
void TRuler::setBigTicks(int value) { assign(bigTicks, value, value >= 2); }
void TRuler::setMidTicks(int value) { assign(midTicks, value, value >= 2); }
void TRuler::setTickSize(int value) { assign(tickSize, value, value >= 2); }
void TRuler::setBigSize(int value) { assign(bigSize, value, value >= 2); }
void TRuler::setMidSize(int value) { assign(midSize, value, value >= 2); }
void TRuler::setHorizontal(bool value) { assign(horizontal, value); }
void TRuler::setLegend(bool value) { assign(legend, value); }
void TRuler::setLegendStart(int value) { assign(legendStart, value); }
void TRuler::setLegendStep(int value) { assign(legendStep, value); }
void TRuler::setPenColor(const ControlColor& value) { assign(penColor, value); }
void TRuler::setShadowColor(const ControlColor& value) { assign(shadowColor, value); }
void TRuler::setLegendColor(const ControlColor& value) { assign(legendColor, value); }

void TRuler::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor background = Color();
    painter.fillRect(rect(), background);

    const int length = horizontal ? width() : height();
    const qint64 limit = rulerLimit(length, end);
    const QColor lit = penColor.resolved(palette());
    const QColor shadow = shadowColor.resolved(palette());

    // A notch at the length or beyond lies wholly outside; stopping there
    // keeps a large negative End from running through billions of ticks.
    const qint64 tickLimit = std::min<qint64>(limit, length);
    auto drawTicks = [&](qint64 step, int size) {
        for (const qint64 position : rulerPositions(start, step, tickLimit)) {
            const RulerNotch notch = RulerNotchAt(int(position), size, horizontal);
            painter.fillRect(notch.lit, lit);
            painter.fillRect(notch.shadowTip, shadow);
            painter.fillRect(notch.shadowSide, shadow);
        }
    };
    const qint64 midStep = qint64(tickSpacing) * midTicks;
    const qint64 bigStep = qint64(tickSpacing) * bigTicks;
    drawTicks(tickSpacing, tickSize);
    // Longer ticks go over the small ones already drawn: their lit line covers the small tick's
    // shaded tip. Mid ticks no longer than the small ones are skipped, as with the default sizes
    // of 10 and 10.
    if (midSize > tickSize)
        drawTicks(midStep, midSize);
    if (bigSize > tickSize)
        drawTicks(bigStep, bigSize);

    if (!legend)
        return;
    painter.setFont(font());
    painter.setPen(legendColor.resolved(palette()));
    const QFontMetrics metrics(font());
    // A number centred beyond the far edge can still reach into view, by at
    // most half its width or height.
    const qint64 reach = qint64(metrics.maxWidth()) * 20 + metrics.height();
    const std::vector<qint64> positions = rulerPositions(start, bigStep, std::min(limit, length + reach));
    for (qint64 index = 0; index < qint64(positions.size()); ++index) {
        const int position = int(positions[index]);
        const QString text = QString::number(rulerLegendValue(legendStart, legendStep, index));
        const int textWidth = metrics.horizontalAdvance(text);
        const int textHeight = metrics.height();
        const QPoint topLeft = horizontal ? QPoint(position - textWidth / 2, bigSize)
                                          : QPoint(bigSize, position - textHeight / 2);
        // Clears any ticks behind the number, so this has to follow the tick drawing.
        painter.fillRect(QRect(topLeft, QSize(textWidth, textHeight)), background);
        // drawText takes the baseline, which lies the ascent below the top of the box.
        painter.drawText(topLeft + QPoint(0, metrics.ascent()), text);
    }
}
