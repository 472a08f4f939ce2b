#include "page/Captions.h"

#include <QColor>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>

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
    double twoLines = 0.0;
    qsizetype twoLinesBreak = 0;
    double bestScore = 0.0;
    for (const qsizetype place : places) {
        const double size = std::min({largestTwo, measure.SizeFitting(text.left(place), width),
                                      measure.SizeFitting(text.mid(place), width)});
        const double score = BreaksAfter(text.at(place - 1)) ? size * SeparatorPreference : size;
        if (score > bestScore) {
            bestScore = score;
            twoLines = size;
            twoLinesBreak = place;
        }
    }
    if (oneLine >= smallest && oneLine >= twoLines)
        return {{text}, oneLine};
    if (twoLines >= smallest)
        return {{text.left(twoLinesBreak), text.mid(twoLinesBreak)}, twoLines};

    // Shortened at the smallest letters: the first line as much of the
    // start as fits, the second the rest with its middle left out.
    if (smallest > largestTwo)
        return {{measure.Shortened(text, smallest, width)}, smallest};
    qsizetype firstLine = 0;
    qsizetype afterSeparator = 0;
    for (const qsizetype place : places) {
        const double lineWidth = measure.Width(text.left(place), smallest);
        if (lineWidth > width)
            break;
        firstLine = place;
        if (BreaksAfter(text.at(place - 1)) && lineWidth >= width * ShortenedSeparatorShare)
            afterSeparator = place;
    }
    if (afterSeparator > 0)
        firstLine = afterSeparator;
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
