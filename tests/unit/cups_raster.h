#pragma once

// The raster a CUPS test queue's filters made of a job, as the driver would
// have been given it.

#include <QFile>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <cups/raster.h>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

// The first page of a CUPS raster file as an RGB32 image (grey pages in
// grey), its resolution, and where on the sheet its first pixel lies: the
// raster covers only the area the driver can print on. A null image when
// the file holds none.
struct RasterPage {
    QImage pixels;
    int dpi = 0;
    QPoint origin;

    // The pixels of the sheet's rectangle rect (in printer pixels).
    [[nodiscard]] QImage Sheet(const QRect& rect) const { return pixels.copy(rect.translated(-origin)); }
    [[nodiscard]] QColor SheetColour(const QPoint& at) const { return pixels.pixelColor(at - origin); }
};

inline RasterPage ReadRaster(const QString& path)
{
    RasterPage page;
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (descriptor < 0)
        return page;
    cups_raster_t* raster = cupsRasterOpen(descriptor, CUPS_RASTER_READ);
    cups_page_header2_t header;
    if (raster && cupsRasterReadHeader2(raster, &header) && header.cupsBitsPerColor == 8 &&
        (header.cupsBitsPerPixel == 24 || header.cupsBitsPerPixel == 8)) {
        page.dpi = int(header.HWResolution[0]);
        page.origin = QPoint(int(header.ImagingBoundingBox[0] * page.dpi / 72),
                             int((header.PageSize[1] - header.ImagingBoundingBox[3]) * page.dpi / 72));
        QImage image(int(header.cupsWidth), int(header.cupsHeight), QImage::Format_RGB32);
        std::vector<uchar> line(header.cupsBytesPerLine);
        const bool grey = header.cupsBitsPerPixel == 8;
        bool whole = true;
        for (int y = 0; y < image.height() && whole; ++y) {
            whole = cupsRasterReadPixels(raster, line.data(), header.cupsBytesPerLine) == header.cupsBytesPerLine;
            QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                row[x] = grey ? qRgb(line[x], line[x], line[x])
                              : qRgb(line[3 * x], line[3 * x + 1], line[3 * x + 2]);
        }
        if (whole)
            page.pixels = image;
    }
    if (raster)
        cupsRasterClose(raster);
    ::close(descriptor);
    return page;
}

