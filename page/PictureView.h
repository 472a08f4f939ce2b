// How a placed picture shows in its frame: the part of the picture the
// frame shows, and whether the picture's name is written under it. A
// picture package cuts each picture to its cell and writes names under the
// pictures of a contact sheet; every road a page takes (the preview,
// printing, the page bitmap, layouts, undo and recovery) keeps both.
#pragma once

#include <QRect>
#include <QRectF>
#include <QString>

struct PictureView {
    // The part shown, in fractions of the picture standing as placed (after
    // its quarter turns): (0, 0, 1, 1) is the whole picture. The frame's
    // proportions are those of this part.
    QRectF crop{0.0, 0.0, 1.0, 1.0};
    // Whether the picture's file name is written in the strip under its
    // frame (CaptionStrip).
    bool caption = false;

    [[nodiscard]] bool ShowsWhole() const { return crop == QRectF(0.0, 0.0, 1.0, 1.0); }
    bool operator==(const PictureView&) const = default;
};

// The caption strip's height, as a share of its frame's longer side:
// pictures of one size have captions of one size, whichever way they
// stand, and a portrait picture's name is as large as a landscape one's.
inline constexpr double CaptionShare = 0.15;

// The strip under frame where its caption is written: as wide as the
// frame, CaptionShare of its longer side high (rounded, at least 1),
// touching the frame's bottom edge. The same rule in preview pixels and in
// output pixels, so that the print shows what the preview does.
[[nodiscard]] QRect CaptionStrip(const QRect& frame);

// What a picture's caption says: the name of the file it was read from, or
// nothing for a picture without one (clipboard, scanner, host).
[[nodiscard]] QString CaptionText(const QString& sourceFile);

// crop after the picture it applies to turns a quarter clockwise: the same
// part of the picture, now standing the other way.
[[nodiscard]] QRectF CropTurnedOnce(const QRectF& crop);
