// The pictures of a page made at the pixels they take on the output, by the
// picture worker, into files of a folder.
#pragma once

#include "output/PagePictures.h"
#include "platform/ColourProfiles.h"

#include <QRect>
#include <QString>
#include <functional>
#include <vector>

// One picture made for the output: a 24-bit bitmap of area's size.
struct PagePiece {
    QRect area;  // output pixels it covers
    QString file;
};

struct PiecesResult {
    std::vector<PagePiece> pieces;  // in the order of the plans
    bool cancelled = false;
    QString error;  // which picture could not be made, and why
};

// Told how many pieces are done; returns false to stop.
using PiecesProgress = std::function<bool(int done, int total)>;

struct PieceSettings {
    int sharpening = 0;  // one of the graphics library's sharpening levels
    int dpi = 300;       // the output's pixels per inch, for the sharpening and the cut marks
    platform::PrinterColour colour;  // no profile: the pieces are sRGB
    int cancelDescriptor = -1;  // readable once the work is cancelled
};

// Makes the pieces of plans into folder, two at a time: each takes a
// worker process, and the machines this runs on have two cores or more.
// On failure or Cancel the files made so far are removed.
[[nodiscard]] PiecesResult MakePagePieces(const std::vector<PiecePlan>& plans, const QString& folder,
                                          const PieceSettings& settings, const PiecesProgress& progress = {});
