#include "output/PageBitmapFile.h"

#include "page/BmpWriter.h"
#include "output/PageRenderer.h"

#include <QImage>
#include <QPainter>
#include <algorithm>

BitmapResult WritePageBitmap(const QString& path, PageRenderer& page, const QColor& paper,
                             const RenderProgress& progress, qint64 bandBytes)
{
    const int width = page.OutputSize().width();
    const int height = page.OutputSize().height();
    BmpWriter writer(path);
    if (!writer.Begin(width, height))
        return {BitmapOutcome::Failed, writer.ErrorString()};

    const qint64 bytesPerRow = qint64(width) * 4;
    const int bandRows = int(std::clamp<qint64>(bandBytes / bytesPerRow, 1, height));
    QImage band(width, bandRows, QImage::Format_RGB32);
    if (band.isNull())
        return {BitmapOutcome::Failed, QStringLiteral("There is not enough memory to render the page.")};

    // The file holds the bottom row first, so the bands go from the bottom
    // of the page upward and each is appended as it is done.
    const QRgb paperRgb = paper.rgb();
    for (int bottom = height; bottom > 0;) {
        const int top = std::max(0, bottom - bandRows);
        // The topmost band may be shorter: a view of the first rows.
        QImage rows(band.bits(), width, bottom - top, band.bytesPerLine(), QImage::Format_RGB32);
        rows.fill(paperRgb);
        {
            QPainter painter(&rows);
            painter.translate(0, -top);
            page.Draw(painter, QRect(0, top, width, bottom - top));
        }
        if (!writer.AppendBandBottomUp(rows))
            return {BitmapOutcome::Failed, writer.ErrorString()};
        bottom = top;
        if (progress && !progress(height - bottom, height)) {
            writer.Abandon();
            return {BitmapOutcome::Cancelled, QString()};
        }
    }
    if (!writer.Commit())
        return {BitmapOutcome::Failed, writer.ErrorString()};
    return {BitmapOutcome::Written, QString()};
}
