#include "page/Captions.h"

#include <QColor>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <vector>

namespace {

// The size the font is measured at; every other size is this one scaled.
constexpr double MeasuredSize = 100.0;  // pixels
// The lines together take at most this share of the strip's height, and
// the line's width at most this share of the strip's, so that smoothed
// letters stay clear of its edges.
constexpr double BlockShare = 0.9;
constexpr double WidthShare = 0.96;
// A break after one of these (IMG_ | 0005.jpg) reads better than one in
// the middle of a word, and is taken when its letters are nearly as large.
constexpr double SeparatorPreference = 1.1;
// A shortened name's first line ends after a separator when that still
// fills this share of it.
constexpr double ShortenedSeparatorShare = 0.6;

bool BreaksAfter(QChar character)
{
    return character == QLatin1Char(' ') || character == QLatin1Char('_') || character == QLatin1Char('-') ||
           character == QLatin1Char('.');
}

class CaptionMeasure {
public:
    // The width of text at letters of size.
    [[nodiscard]] double Width(const QString& text, double size) const
    {
        return metrics_.horizontalAdvance(text) * size / MeasuredSize;
    }
    [[nodiscard]] double LineHeight(double size) const { return metrics_.height() * size / MeasuredSize; }
    [[nodiscard]] double Ascent(double size) const { return metrics_.ascent() * size / MeasuredSize; }
    // The largest letters text fits width in.
    [[nodiscard]] double SizeFitting(const QString& text, double width) const
    {
        const double measured = metrics_.horizontalAdvance(text);
        return measured > 0.0 ? width * MeasuredSize / measured : 0.0;
    }
    [[nodiscard]] QString Shortened(const QString& text, double size, double width) const
    {
        return metrics_.elidedText(text, Qt::ElideMiddle, width * MeasuredSize / size);
    }
    // The width at MeasuredSize of text's start up to each of places, from
    // one shaping of the whole: measuring each start apart would take
    // time growing with the square of a long name.
    [[nodiscard]] std::vector<double> StartWidths(const QString& text, const std::vector<qsizetype>& places) const
    {
        QTextLayout layout(text, CaptionFont());
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setNumColumns(int(text.size()));
        layout.endLayout();
        std::vector<double> widths;
        widths.reserve(places.size());
        for (const qsizetype place : places)
            widths.push_back(line.cursorToX(int(place)));
        return widths;
    }

private:
    QFontMetricsF metrics_ {CaptionFont()};
};

// The places between text's letters (graphemes), where it may be broken.
std::vector<qsizetype> BreakPlaces(const QString& text)
{
    std::vector<qsizetype> places;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype place = finder.toNextBoundary(); place > 0 && place < text.size(); place = finder.toNextBoundary())
        places.push_back(place);
    return places;
}

}  // namespace

QFont CaptionFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(int(MeasuredSize));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

CaptionLines LayOutCaption(const QString& text, QSizeF strip, double pixelsPerInch)
{
    if (text.isEmpty() || !(strip.width() > 0.0) || !(strip.height() > 0.0))
        return {};
    const CaptionMeasure measure;
    const double width = strip.width() * WidthShare;
    const double lineShare = measure.LineHeight(1.0);
    const auto largest = [&](int lines) {
        return std::min(CaptionLetterShare * strip.height(), BlockShare * strip.height() / (lines * lineShare));
    };
    const double largestOne = largest(1);
    const double largestTwo = largest(2);
    const double smallest =
        pixelsPerInch > 0.0 ? std::min(SmallestCaptionPoints / 72.0 * pixelsPerInch, largestOne) : largestOne;

    const double oneLine = std::min(largestOne, measure.SizeFitting(text, width));
    const std::vector<qsizetype> places = BreakPlaces(text);
    const std::vector<double> startWidths = measure.StartWidths(text, places);
    const double wholeWidth = measure.Width(text, MeasuredSize);
    // The break whose longer line is shortest, by the widths of the starts;
    // its size is then measured on the two lines themselves.
    qsizetype twoLinesBreak = 0;
    double bestScore = 0.0;
    for (size_t index = 0; index < places.size(); ++index) {
        const double longer = std::max(startWidths[index], wholeWidth - startWidths[index]);
        const double size = longer > 0.0 ? std::min(largestTwo, width * MeasuredSize / longer) : 0.0;
        const double score = BreaksAfter(text.at(places[index] - 1)) ? size * SeparatorPreference : size;
        if (score > bestScore) {
            bestScore = score;
            twoLinesBreak = places[index];
        }
    }
    const double twoLines =
        twoLinesBreak > 0 ? std::min({largestTwo, measure.SizeFitting(text.left(twoLinesBreak), width),
                                      measure.SizeFitting(text.mid(twoLinesBreak), width)})
                          : 0.0;
    if (oneLine >= smallest && oneLine >= twoLines)
        return {{text}, oneLine};
    if (twoLines >= smallest)
        return {{text.left(twoLinesBreak), text.mid(twoLinesBreak)}, twoLines};

    // Shortened at the smallest letters: the first line as much of the
    // start as fits, the second the rest with its middle left out.
    if (smallest > largestTwo)
        return {{measure.Shortened(text, smallest, width)}, smallest};
    // The line ends after a separator when that still fills most of it.
    size_t lineEnds = 0;  // how many of places the first line takes
    size_t afterSeparator = 0;
    for (size_t index = 0; index < places.size(); ++index) {
        const double lineWidth = startWidths[index] * smallest / MeasuredSize;
        if (lineWidth > width)
            break;
        lineEnds = index + 1;
        if (BreaksAfter(text.at(places[index] - 1)) && lineWidth >= width * ShortenedSeparatorShare)
            afterSeparator = index + 1;
    }
    if (afterSeparator > 0)
        lineEnds = afterSeparator;
    // Letters shaped apart may be a little wider than the same start was.
    while (lineEnds > 0 && measure.Width(text.left(places[lineEnds - 1]), smallest) > width)
        --lineEnds;
    const qsizetype firstLine = lineEnds > 0 ? places[lineEnds - 1] : 0;
    if (firstLine == 0)
        return {{measure.Shortened(text, smallest, width)}, smallest};
    return {{text.left(firstLine), measure.Shortened(text.mid(firstLine), smallest, width)}, smallest};
}

void DrawCaption(QPainter& painter, const QRect& strip, const QString& text, double pixelsPerInch)
{
    const CaptionLines laid = LayOutCaption(text, strip.size(), pixelsPerInch);
    if (laid.lines.isEmpty() || !(laid.letterSize > 0.0))
        return;
    const CaptionMeasure measure;
    const double scale = laid.letterSize / MeasuredSize;
    const double lineHeight = measure.LineHeight(laid.letterSize);
    const double top = strip.top() + (strip.height() - lineHeight * laid.lines.size()) / 2.0;
    painter.save();
    painter.setClipRect(strip, Qt::IntersectClip);
    painter.setFont(CaptionFont());
    painter.setPen(QColor::fromRgb(CaptionColour));
    for (qsizetype index = 0; index < laid.lines.size(); ++index) {
        const QString& line = laid.lines.at(index);
        const double left = strip.left() + (strip.width() - measure.Width(line, laid.letterSize)) / 2.0;
        const double baseline = top + index * lineHeight + measure.Ascent(laid.letterSize);
        painter.save();
        painter.translate(left, baseline);
        painter.scale(scale, scale);
        painter.drawText(QPointF(0.0, 0.0), line);
        painter.restore();
    }
    painter.restore();
}
