// How a caption is written in its strip (CaptionStrip): one rule for the
// preview and for every output, so that the print shows the name as the
// page does, only finer.
#pragma once

#include <QFont>
#include <QRect>
#include <QRgb>
#include <QString>

class QPainter;

// Dark grey on the paper: easy to read, quieter than the pictures.
inline constexpr QRgb CaptionColour = 0xff333333u;

// The caption's letters are this share of its strip's height, which
// leaves a little paper above and below them.
inline constexpr double CaptionLetterShare = 0.7;

// The pixel size of the caption's font in a strip stripHeight pixels high:
// CaptionLetterShare of it, rounded, at least 1.
[[nodiscard]] int CaptionPixelSize(int stripHeight);

// The caption's font for a strip stripHeight pixels high.
[[nodiscard]] QFont CaptionFont(int stripHeight);

// text as it fits width pixels in font: whole when it fits, otherwise
// with its middle left out, so that both the start of a name and its
// ending (a number, the file type) stay.
[[nodiscard]] QString FittedCaption(const QString& text, const QFont& font, int width);

// Writes text in strip, fitted and centred, in CaptionColour. Safe on any
// thread for a painter on a QImage.
void DrawCaption(QPainter& painter, const QRect& strip, const QString& text);
