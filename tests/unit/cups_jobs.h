// What the test print server's photo printers keep of each job
// (tests/e2e/cups_fixture.sh): the files of the jobs as they appear, and
// the raster the queue's filters made.
#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QThread>
#include <cstring>
#include <cups/raster.h>
#include <fcntl.h>
#include <functional>
#include <set>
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

inline std::set<QString> NamesIn(const QString& folder, const QString& pattern)
{
    const QStringList names = QDir(folder).entryList({pattern}, QDir::Files);
    return {names.begin(), names.end()};
}

// The path of the next file of folder named like pattern that was not
// among before, once complete says it is whole.
inline QString WaitForNewFile(const QString& folder, const QString& pattern, const std::set<QString>& before,
                              const std::function<bool(const QString&)>& complete)
{
    QDeadlineTimer deadline(120000);
    while (!deadline.hasExpired()) {
        for (const QString& name : NamesIn(folder, pattern)) {
            const QString path = QDir(folder).filePath(name);
            if (!before.count(name) && complete(path))
                return path;
        }
        QThread::msleep(200);
    }
    return QString();
}

// The next job a printer kept in folder: its path without the ending. Its
// options are written last, once its document and raster are whole.
inline QString WaitForNewJob(const QString& folder, const std::set<QString>& before)
{
    const QString options = WaitForNewFile(folder, QStringLiteral("job-*.options"), before,
                                           [](const QString&) { return true; });
    return options.isEmpty() ? options : options.chopped(int(strlen(".options")));
}
