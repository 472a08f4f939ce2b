#include "output/PageComposer.h"

#include <algorithm>

PageComposer::PageComposer(const std::vector<PagePiece>& pieces, QSize outputSize, const QColor& paper,
                           std::vector<PageMark> marks)
    : marks_(std::move(marks)), outputSize_(outputSize), paper_(paper.rgb())
{
    for (const PagePiece& piece : pieces) {
        OpenPiece open{piece.area, std::make_unique<QFile>(piece.file), {}};
        // A piece that cannot be opened fails the band that needs it.
        if (open.file->open(QIODevice::ReadOnly)) {
            const std::optional<Bmp24Layout> layout = ReadBmp24Layout(*open.file);
            if (layout && layout->size == piece.area.size())
                open.layout = *layout;
        }
        pieces_.push_back(std::move(open));
    }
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
    for (OpenPiece& piece : pieces_) {
        const int first = std::max(top, piece.area.top());
        const int last = std::min(bottom, piece.area.bottom() + 1);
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

// Reads the piece's rows for output rows first .. last - 1 in one read (a
// bitmap stores them one after another, bottom-up or top-down) and puts
// them into the band.
bool PageComposer::CopyRows(OpenPiece& piece, int first, int last, int bandTop, QImage& band)
{
    const Bmp24Layout& layout = piece.layout;
    const QString unreadable =
        QStringLiteral("A picture made for the page could not be read back: %1").arg(piece.file->fileName());
    if (layout.size.isEmpty())
        return Fail(unreadable);
    const int count = last - first;
    const int firstRow = first - piece.area.top();
    const int storedFirst = layout.bottomUp ? layout.size.height() - (firstRow + count) : firstRow;
    rows_.resize(qsizetype(layout.rowBytes * count));
    if (!piece.file->seek(layout.pixelsAt + storedFirst * layout.rowBytes) ||
        piece.file->read(rows_.data(), rows_.size()) != rows_.size())
        return Fail(unreadable);
    const int left = piece.area.left();
    const int width = piece.area.width();
    for (int row = 0; row < count; ++row) {
        const int stored = layout.bottomUp ? count - 1 - row : row;
        const auto* from = reinterpret_cast<const uchar*>(rows_.constData()) + stored * layout.rowBytes;
        QRgb* to = reinterpret_cast<QRgb*>(band.scanLine(first - bandTop + row)) + left;
        for (int x = 0; x < width; ++x, from += 3)
            to[x] = 0xff000000u | uint(from[2]) << 16 | uint(from[1]) << 8 | from[0];
    }
    return true;
}
