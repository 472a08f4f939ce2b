// Draws the page's pictures onto any output surface: the printer's page or
// one band of the page bitmap. Both go through here so that paper and file
// show the same page.
#pragma once

#include "output/MapSlotToOutput.h"
#include "page/SlotTable.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <vector>

class QPainter;
class QWidget;

// One placed picture: its frame in preview pixels and its full-resolution
// picture, either held in memory or read from the picture store when it is
// drawn.
struct PagePicture {
    QRect frame;
    QImage bitmap;
    StoredPictureRef stored;
};

// The placed pictures in slot order, lowest slot first.
[[nodiscard]] std::vector<PagePicture> PlacedPictures(const SlotArray& slots);

// The page preview's client size in preview pixels.
[[nodiscard]] QSize PreviewClientSize(const QWidget* pagePanel);

class PageRenderer {
public:
    PageRenderer(std::vector<PagePicture> pictures, QSize previewSize, QSize outputSize);

    [[nodiscard]] QSize OutputSize() const { return outputSize_; }

    // Draws, in slot order, the part inside area (output pixels, clipped to
    // the output surface) of every picture, each scaled smoothly into its
    // mapped rectangle; later pictures cover earlier ones. The painter's
    // coordinates are output pixels. Nothing else is drawn. Successive areas
    // may be bands of one page: a picture is then reduced once for all the
    // bands it spans, and its reduced copy is let go once an area no longer
    // meets it. A stored picture that needs reducing is read whole once, to
    // be reduced; any other is read row by row, only the rows an area
    // samples, and they are let go as soon as the area is drawn.
    void Draw(QPainter& painter, const QRect& area);

    // How many reduced copies are held now.
    [[nodiscard]] int ReducedCopies() const;

private:
    struct Placed {
        QRect target;
        QSize size;
        QImage bitmap;
        StoredPictureRef stored;
        QImage reduced;
    };
    std::vector<Placed> placed_;
    QSize outputSize_;
};
