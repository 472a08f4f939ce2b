#include "page/Captions.h"

#include <QColor>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

int CaptionPixelSize(int stripHeight)
{
    return std::max(1, int(std::lround(stripHeight * CaptionLetterShare)));
}

QFont CaptionFont(int stripHeight)
{
    // One family everywhere, so that a name elided on the preview is
    // elided at the same letter on the print.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(CaptionPixelSize(stripHeight));
    return font;
}

QString FittedCaption(const QString& text, const QFont& font, int width)
{
    return QFontMetricsF(font).elidedText(text, Qt::ElideMiddle, std::max(0, width));
}

void DrawCaption(QPainter& painter, const QRect& strip, const QString& text)
{
    if (text.isEmpty() || strip.isEmpty())
        return;
    const QFont font = CaptionFont(strip.height());
    painter.save();
    painter.setFont(font);
    painter.setPen(QColor::fromRgb(CaptionColour));
    painter.drawText(strip, Qt::AlignCenter | Qt::TextSingleLine, FittedCaption(text, font, strip.width()));
    painter.restore();
}
