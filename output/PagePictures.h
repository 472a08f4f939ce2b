// The page's placed pictures as the outputs see them, and where each lands
// on an output surface of a given pixel size.
#pragma once

#include "output/PrintPlacement.h"
#include "page/SlotTable.h"

#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <vector>

class QWidget;

// One placed picture: its frame in preview pixels and its stored picture,
// held so that its file stays while the page is made, and its frame on
// paper in micrometres, which the outputs print (none: the preview frame
// is all there is).
struct PagePicture {
    QRect frame;
    StoredPictureRef stored;
    PictureView view;
    QRect paper;
};

// The placed pictures in slot order, lowest slot first.
[[nodiscard]] std::vector<PagePicture> PlacedPictures(const SlotArray& slots);

// The page preview's client size in preview pixels.
[[nodiscard]] QSize PreviewClientSize(const QWidget* pagePanel);

// What the picture worker makes for one picture: the whole picture at the
// size that makes the part its frame shows cover the frame's place on the
// output, of which only the part on the output is written. The worker
// scales the picture once, straight from its original, so a picture cut to
// its frame prints at the quality of a whole one.
struct PiecePlan {
    QString source;   // the stored picture's file
    int turns = 0;    // quarter turns clockwise after its orientation tag
    QString name;     // what the user calls it, for messages
    QSize size;       // the whole picture on the output, in output pixels
    QRect crop;       // the part on the output, within size
    QRect area;       // the same part in output pixels: crop moved to its place
    QRect placed;     // the frame's whole rectangle on the output, in output pixels
    QString caption;  // what is written under the picture; empty for nothing
};

// The pieces of the pictures (slot order kept) on an output of outputSize
// pixels, each frame mapped from a preview of previewSize and placed on
// the print by placement: each frame's place on paper by MapPaperToOutput
// when paperScale is set and the picture has one, so that frames print at
// their sizes on paper; else its preview frame stretched over previewSize
// by MapSlotToOutput. The part of each picture its view crops covers the
// frame. Pictures that land wholly off the output, or on no pixel, have
// none.
[[nodiscard]] std::vector<PiecePlan> PlanPieces(const std::vector<PagePicture>& pictures, QSize previewSize,
                                                QSize outputSize, const PrintPlacement& placement = {},
                                                const PaperToOutput& paperScale = {});
