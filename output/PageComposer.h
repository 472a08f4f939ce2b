// Lays the page together a band of rows at a time, from the top down, from
// its pieces' rows as they come: the paper colour, the marks under the
// pictures, then each piece's rows in slot order, later ones covering
// earlier ones, and last the marks over the pictures. Only the band, the
// rows of pieces it meets and the marks (small masks) are in memory,
// whatever the size of the page.
#pragma once

#include "output/PageMarks.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <functional>
#include <vector>

// Rows first .. first + count - 1 of piece (its index), counted from its
// top, each its width of blue-green-red pixels one after another, into
// rows; waits for them. False, with the reason in error, when they cannot
// be had.
using PieceRows = std::function<bool(int piece, int first, int count, QByteArray& rows, QString& error)>;

class PageComposer {
public:
    // areas: the output pixels each piece covers, in slot order.
    PageComposer(std::vector<QRect> areas, PieceRows rows, QSize outputSize, const QColor& paper,
                 std::vector<PageMark> marks = {});

    [[nodiscard]] QSize OutputSize() const { return outputSize_; }

    // Rows top .. top + band.height() - 1 of the page into band, an RGB32
    // image as wide as the page; bands come top first, one after another.
    // False when a piece's rows cannot be had.
    [[nodiscard]] bool ComposeBand(int top, QImage& band);
    [[nodiscard]] QString ErrorString() const { return error_; }

private:
    bool CopyRows(int piece, int first, int last, int bandTop, QImage& band);
    bool Fail(const QString& error);
    void LayMarks(PageMark::Layer layer, int top, QImage& band) const;

    std::vector<QRect> areas_;
    PieceRows rows_;
    std::vector<PageMark> marks_;
    QSize outputSize_;
    QRgb paper_;
    QByteArray buffer_;
    QString error_;
};
