/*
 * Builds bands of the page from 24-bit bitmap files, one for each piece. The constructor opens the
 * files and keeps them open, noting a layout only for usable ones; ComposeBand then fills a band
 * with the paper colour and has CopyRows lay each piece that meets it on top, in the order given.
 * Bands can be asked for in any order, as every read seeks first. A failure leaves its message in
 * error_.
 */
#include "output/PageComposer.h"

#include <algorithm>

PageComposer::PageComposer(const std::vector<PagePiece>& pieces, QSize outputSize, const QColor& paper)
    : outputSize_(outputSize), paper_(paper.rgb())
{
    for (const PagePiece& piece : pieces) {
        OpenPiece open{piece.area, std::make_unique<QFile>(piece.file), {}};
        // A piece that cannot be opened fails the band that needs it.
        if (open.file->open(QIODevice::ReadOnly)) {
            const std::optional<Bmp24Layout> layout = ReadBmp24Layout(*open.file);
            // The stored size must equal the area, since CopyRows copies pixel for pixel without
            // scaling. Otherwise the layout stays empty, which CopyRows reports as unreadable.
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
    const int bottom = std::min(top + band.height(), outputSize_.height());
    for (OpenPiece& piece : pieces_) {
        const int first = std::max(top, piece.area.top());
        // bottom() is the area's last row, so the + 1 makes last exclusive like bottom; a piece
        // outside the band gives first >= last and is not read.
        const int last = std::min(bottom, piece.area.bottom() + 1);
        if (first < last && !CopyRows(piece, first, last, top, band))
            return false;
    }
    return true;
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
    // In a bottom-up file the wanted rows lie counted from the end: rows 10 to 29 of a piece 100
    // high are stored rows 70 to 89.
    const int storedFirst = layout.bottomUp ? layout.size.height() - (firstRow + count) : firstRow;
    rows_.resize(qsizetype(layout.rowBytes * count));
    if (!piece.file->seek(layout.pixelsAt + storedFirst * layout.rowBytes) ||
        piece.file->read(rows_.data(), rows_.size()) != rows_.size())
        return Fail(unreadable);
    const int left = piece.area.left();
    const int width = piece.area.width();
    for (int row = 0; row < count; ++row) {
        // Within the block just read the order is reversed too: of those 20 rows, row 0 is the
        // block's row 19, stored row 89.
        const int stored = layout.bottomUp ? count - 1 - row : row;
        const auto* from = reinterpret_cast<const uchar*>(rows_.constData()) + stored * layout.rowBytes;
        QRgb* to = reinterpret_cast<QRgb*>(band.scanLine(first - bandTop + row)) + left;
        // The file keeps each pixel as blue, green, red; the top byte is set to opaque, as RGB32
        // expects.
        for (int x = 0; x < width; ++x, from += 3)
            to[x] = 0xff000000u | uint(from[2]) << 16 | uint(from[1]) << 8 | from[0];
    }
    return true;
}
