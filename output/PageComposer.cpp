/*
 * Fills bands of the page in output coordinates, turned into band rows by taking the band's top
 * away. ComposeBand finds which rows of each piece the band meets, and CopyRows fetches them
 * through the rows_ callback into buffer_, which is used again for the next piece. The first piece
 * that fails ends the band, with its reason kept in error_ for the caller. Within a piece each
 * band asks for the rows just after the last band's, so bands must follow one another from the
 * top.
 */
#include "output/PageComposer.h"

#include <algorithm>

PageComposer::PageComposer(std::vector<QRect> areas, PieceRows rows, QSize outputSize, const QColor& paper,
                           std::vector<PageMark> marks)
    : areas_(std::move(areas)), rows_(std::move(rows)), marks_(std::move(marks)), outputSize_(outputSize),
      paper_(paper.rgb())
{
}

bool PageComposer::Fail(const QString& error)
{
    error_ = error;
    return false;
}

bool PageComposer::ComposeBand(int top, QImage& band)
{
    band.fill(paper_);
    LayMarks(PageMark::Layer::UnderPictures, top, band);
    const int bottom = std::min(top + band.height(), outputSize_.height());
    for (int piece = 0; piece < int(areas_.size()); ++piece) {
        const QRect& area = areas_[piece];
        const int first = std::max(top, area.top());
        // QRect's bottom is its last row, not the one after: an area with top 10 and height 5 has
        // bottom 14, so last is 15.
        const int last = std::min(bottom, area.bottom() + 1);
        if (first < last && !CopyRows(piece, first, last, top, band))
            return false;
    }
    LayMarks(PageMark::Layer::OverPictures, top, band);
    return true;
}

// Lays the colour of each mark of layer on the band's rows (from top), as
// much of it on each pixel as its mask covers.
void PageComposer::LayMarks(PageMark::Layer layer, int top, QImage& band) const
{
    const QRect rows(0, top, std::min(band.width(), outputSize_.width()),
                     std::min(band.height(), outputSize_.height() - top));
    for (const PageMark& mark : marks_) {
        const QRect area = mark.area & rows;
        if (mark.layer != layer || area.isEmpty())
            continue;
        const bool masked = !mark.coverage.isNull();
        // The mask is read at offsets from mark.area, so one of another size would be read outside
        // its rows; such a mark is left out.
        if (masked && mark.coverage.size() != mark.area.size())
            continue;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            QRgb* to = reinterpret_cast<QRgb*>(band.scanLine(y - top));
            const uchar* coverage = masked ? mark.coverage.constScanLine(y - mark.area.top()) : nullptr;
            for (int x = area.left(); x <= area.right(); ++x) {
                const int share = masked ? coverage[x - mark.area.left()] : 255;
                if (share == 255) {
                    to[x] = mark.colour;
                } else if (share != 0) {
                    // Adding 127 rounds to the nearest value: black at share 51 over white gives
                    // (255 * 204 + 127) / 255 = 204.
                    const auto blend = [share](int over, int under) {
                        return (over * share + under * (255 - share) + 127) / 255;
                    };
                    to[x] = qRgb(blend(qRed(mark.colour), qRed(to[x])), blend(qGreen(mark.colour), qGreen(to[x])),
                                 blend(qBlue(mark.colour), qBlue(to[x])));
                }
            }
        }
    }
}

// Takes the piece's rows for output rows first .. last - 1 and puts them
// into the band.
bool PageComposer::CopyRows(int piece, int first, int last, int bandTop, QImage& band)
{
    const QRect& area = areas_[piece];
    const int count = last - first;
    const qsizetype rowBytes = qsizetype(area.width()) * 3;
    QString error;
    if (!rows_ || !rows_(piece, first - area.top(), count, buffer_, error))
        return Fail(error.isEmpty() ? QStringLiteral("A picture made for the page did not come.") : error);
    if (buffer_.size() != rowBytes * count)
        return Fail(QStringLiteral("A picture made for the page came in the wrong size."));
    // The width is not clipped here: areas must lie within the band's columns, as PlanPieces cuts
    // them to the output.
    const int left = area.left();
    const int width = area.width();
    for (int row = 0; row < count; ++row) {
        const auto* from = reinterpret_cast<const uchar*>(buffer_.constData()) + row * rowBytes;
        QRgb* to = reinterpret_cast<QRgb*>(band.scanLine(first - bandTop + row)) + left;
        // Bytes 10, 20, 30 (blue, green, red) become 0xff1e140a.
        for (int x = 0; x < width; ++x, from += 3)
            to[x] = 0xff000000u | uint(from[2]) << 16 | uint(from[1]) << 8 | from[0];
    }
    return true;
}
