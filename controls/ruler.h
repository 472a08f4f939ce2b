#pragma once

#include "controls/ControlColor.h"
#include "controls/CustomControl.h"

#include <QRect>
#include <vector>

// A measuring scale: small ticks at a fixed spacing, longer mid and big ticks
// at multiples of it, and a number at every big tick. It works in pixels and
// knows nothing of units; it only paints (and reports clicks).
class TRuler : public TCustomControl {
    Q_OBJECT

public:
    explicit TRuler(QWidget* parent = nullptr);

    [[nodiscard]] int Start() const { return start; }
    [[nodiscard]] int End() const { return end; }
    [[nodiscard]] int TickSpacing() const { return tickSpacing; }
    [[nodiscard]] int BigTicks() const { return bigTicks; }
    [[nodiscard]] int MidTicks() const { return midTicks; }
    [[nodiscard]] int TickSize() const { return tickSize; }
    [[nodiscard]] int BigSize() const { return bigSize; }
    [[nodiscard]] int MidSize() const { return midSize; }
    [[nodiscard]] bool Horizontal() const { return horizontal; }
    [[nodiscard]] bool Legend() const { return legend; }
    [[nodiscard]] int LegendStart() const { return legendStart; }
    [[nodiscard]] int LegendStep() const { return legendStep; }
    [[nodiscard]] ControlColor PenColor() const { return penColor; }
    [[nodiscard]] ControlColor ShadowColor() const { return shadowColor; }
    [[nodiscard]] ControlColor LegendColor() const { return legendColor; }

    // Each setter ignores a value equal to the current one or outside its
    // accepted range; any other value is stored and the ruler repainted.
    void setStart(int value);
    void setEnd(int value);
    void setTickSpacing(int value);
    void setBigTicks(int value);
    void setMidTicks(int value);
    void setTickSize(int value);
    void setBigSize(int value);
    void setMidSize(int value);
    void setHorizontal(bool value);
    void setLegend(bool value);
    void setLegendStart(int value);
    void setLegendStep(int value);
    void setPenColor(const ControlColor& value);
    void setShadowColor(const ControlColor& value);
    void setLegendColor(const ControlColor& value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int start = 0;
    int end = 0;
    int tickSpacing = 10;
    int bigTicks = 10;
    int midTicks = 5;
    int tickSize = 10;
    int bigSize = 15;
    int midSize = 10;
    bool horizontal = true;
    bool legend = true;
    int legendStart = 0;
    int legendStep = 1;
    ControlColor penColor = SystemColor::BtnHighlight;
    ControlColor shadowColor = SystemColor::BtnShadow;
    ControlColor legendColor = SystemColor::WindowText;
};

// Positions start, start + step, start + 2 x step, ... that lie below limit.
// Worked in 64 bits so that the products of large spacings and counts
// neither overflow nor wrap round into an endless loop; a step that is not
// positive gives the first position only.
[[nodiscard]] std::vector<qint64> rulerPositions(qint64 start, qint64 step, qint64 limit);

// The far limit of a ruler `length` pixels long that keeps `end` pixels free
// at its far end; ticks and numbers lie strictly below it.
[[nodiscard]] qint64 rulerLimit(int length, int end);

// The two-pixel notch of a tick `size` long at `position`: the lit line from
// the ruler's edge, and the shaded tip pixel and far side.
struct RulerNotch {
    QRect lit;
    QRect shadowTip;
    QRect shadowSide;
};
[[nodiscard]] RulerNotch RulerNotchAt(int position, int size, bool horizontal);

// The number written at the big tick with the given index (0 for the first).
[[nodiscard]] qint64 rulerLegendValue(int legendStart, int legendStep, qint64 index);
