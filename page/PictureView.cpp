#include "page/PictureView.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

QRect CaptionStrip(const QRect& frame)
{
    const int longer = std::max(frame.width(), frame.height());
    const int height = std::max(1, int(std::lround(longer * CaptionShare)));
    return QRect(frame.left(), frame.top() + frame.height(), frame.width(), height);
}

QString CaptionText(const QString& sourceFile)
{
    return sourceFile.isEmpty() ? QString() : QFileInfo(sourceFile).fileName();
}

QRectF CropTurnedOnce(const QRectF& crop)
{
    // A point (x, y) of the picture lands at (1 - y, x) once it has turned
    // clockwise; the part's top-left corner comes from its bottom-left one.
    return QRectF(1.0 - crop.y() - crop.height(), crop.x(), crop.height(), crop.width());
}
