// Lays the page together a band of rows at a time from its pieces: the
// paper colour, the marks under the pictures, then each piece's rows in
// slot order, later ones covering earlier ones, and last the marks over the
// pictures. Only the band, the rows of pieces it meets and the marks (small
// masks) are in memory, whatever the size of the page.
#pragma once

#include "output/PageMarks.h"
#include "output/PagePieces.h"
#include "store/Bmp24Reader.h"

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QSize>
#include <memory>
#include <vector>

class PageComposer {
public:
    PageComposer(const std::vector<PagePiece>& pieces, QSize outputSize, const QColor& paper,
                 std::vector<PageMark> marks = {});

    [[nodiscard]] QSize OutputSize() const { return outputSize_; }

    // Rows top .. top + band.height() - 1 of the page into band, an RGB32
    // image as wide as the page. False when a piece cannot be read.
    [[nodiscard]] bool ComposeBand(int top, QImage& band);
    [[nodiscard]] QString ErrorString() const { return error_; }

private:
    struct OpenPiece {
        QRect area;
        std::unique_ptr<QFile> file;
        Bmp24Layout layout;
    };
    bool CopyRows(OpenPiece& piece, int first, int last, int bandTop, QImage& band);
    bool Fail(const QString& error);
    void LayMarks(PageMark::Layer layer, int top, QImage& band) const;

    std::vector<OpenPiece> pieces_;
    std::vector<PageMark> marks_;
    QSize outputSize_;
    QRgb paper_;
    QByteArray rows_;
    QString error_;
};
