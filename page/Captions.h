// How a caption is written in its strip (CaptionStrip): one rule for the
// preview and for every output, so that the print shows the name as the
// page does, only finer. The rule measures in inches on paper, not in the
// surface's pixels, so the preview breaks and shortens a name where the
// print does.
#pragma once

#include <QFont>
#include <QRect>
#include <QRgb>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QPainter;

// Dark grey on the paper: easy to read, quieter than the pictures.
inline constexpr QRgb CaptionColour = 0xff333333u;

// The caption's letters are at most this share of its strip's height,
// which leaves a little paper above and below one line of them.
inline constexpr double CaptionLetterShare = 0.7;

// The smallest letters a name is made smaller to before it is shortened:
// 6 pt on paper (an em of 2.1 mm), the size of fine print that still reads
// at arm's length. Only a strip too low for that writes smaller letters,
// as large as it holds.
inline constexpr double SmallestCaptionPoints = 6.0;

// The font captions are measured and drawn in, at a size of its own; the
// rule scales it. One family everywhere, unhinted, so that its widths
// scale exactly with its size.
[[nodiscard]] QFont CaptionFont();

// A caption laid out in its strip: one or two lines, and the size of their
// letters (the font's em) in the strip's pixels.
struct CaptionLines {
    QStringList lines;
    double letterSize = 0.0;
    bool operator==(const CaptionLines&) const = default;
};

// text laid out in a strip of strip pixels on a surface of pixelsPerInch:
// the whole name on one line as large as the strip allows
// (CaptionLetterShare of its height), or on two lines where they give
// larger letters, made smaller where needed down to SmallestCaptionPoints;
// only past that shortened, in its middle, so that both the start of a
// name and its ending (a number, the file type) stay: on two lines when
// the strip holds two at that size, the second losing its middle. The
// lines always fit the strip, which nothing is drawn outside of.
[[nodiscard]] CaptionLines LayOutCaption(const QString& text, QSizeF strip, double pixelsPerInch);

// Writes text in strip as LayOutCaption lays it out, each line centred
// and the lines together in the middle of the strip, in CaptionColour.
// Safe on any thread for a painter on a QImage. Callers pass the part of
// the strip that lies on their page, so that no caption is cut by its
// edge.
void DrawCaption(QPainter& painter, const QRect& strip, const QString& text, double pixelsPerInch);
