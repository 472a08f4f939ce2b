#pragma once

#include "controls/ControlColor.h"
#include "controls/CustomControl.h"

#include <QRect>
#include <vector>

// Square graph paper: fine lines at one spacing, main lines at another and a
// border, each in its own colour, over the background colour. It only paints
// (and reports clicks and context-menu requests).
class TGraphPaper : public TCustomControl {
    Q_OBJECT

public:
    explicit TGraphPaper(QWidget* parent = nullptr);

    [[nodiscard]] int Start() const { return start; }
    [[nodiscard]] int End() const { return end; }
    [[nodiscard]] int TickSpacing() const { return tickSpacing; }
    [[nodiscard]] int MidSpacing() const { return midSpacing; }
    [[nodiscard]] ControlColor PenColor() const { return penColor; }
    [[nodiscard]] ControlColor BorderColor() const { return borderColor; }
    [[nodiscard]] ControlColor MidColor() const { return midColor; }

    // Each setter ignores a value equal to the current one or outside its
    // accepted range; any other value is stored and the paper repainted.
    void setStart(int value);
    void setEnd(int value);
    void setTickSpacing(int value);
    void setMidSpacing(int value);
    void setPenColor(const ControlColor& value);
    void setBorderColor(const ControlColor& value);
    void setMidColor(const ControlColor& value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int start = 0;
    int end = 0;
    int tickSpacing = 10;
    int midSpacing = 10;
    ControlColor penColor = Qt::black;
    ControlColor borderColor = Qt::black;
    ControlColor midColor = Qt::black;
};

// The pixel runs of the lines of one spacing on paper of the given size:
// from Start while below the border's right column (or bottom row), each line
// reaching from Start towards the border. Runs are cut to the paper, so a
// large negative End cannot make the count of lines run away.
[[nodiscard]] std::vector<QRect> GraphLines(QSize paper, int start, int end, int spacing);

// The pixel runs of the border: a closed outline through (Start, Start) and
// the border's bottom-right corner, drawn even when the two are reversed.
[[nodiscard]] std::vector<QRect> GraphBorder(QSize paper, int start, int end);
