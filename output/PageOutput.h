// The one road from the placed pictures to an output, for the printer, the
// PDF file and the page bitmap alike: each picture made by a picture
// worker at exactly the pixels it covers on the output, several side by
// side, and the page composed from their rows as they come, band by band
// from the top, and handed to the output's writer.
#pragma once

#include "output/PagePieces.h"
#include "output/PagePictures.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <functional>
#include <vector>

enum class OutputOutcome { Written, Cancelled, Failed };

struct OutputResult {
    OutputOutcome outcome = OutputOutcome::Failed;
    QString error;  // why it failed, in the words of the system where it helps
};

struct PageRequest {
    std::vector<PagePicture> pictures;
    QSize previewSize;  // the page preview the frames are measured on
    QSize outputSize;   // the output in its pixels
    QColor paper = Qt::white;
    PieceSettings pieces;
    // How a print is fitted to its printer on paper; the page bitmap has
    // none.
    PrintPlacement placement;
    // Whether each picture gets cut marks at its corners (PageMarks.h),
    // measured at pieces.dpi.
    bool cutMarks = false;
    // How paper maps to the output's pixels: frames print at their places
    // on paper (MapPaperToOutput). A print has the printer's dpi, the page
    // bitmap (of a size the user chose) the preview stretched over itself.
    PaperToOutput paperScale;
    // Where rows that come long before the page needs them wait, in a
    // folder of their own that goes when the page is done: the picture
    // store, which is on disk.
    QString workFolder;
};

// Takes the next band of rows, top first (RGB32, as wide as the output); false, with
// the reason in error, when it could not be written.
using BandSink = std::function<bool(const QImage& band, QString& error)>;

// Told how far the page has come out of a total; returns false to stop.
using OutputProgress = std::function<bool(int done, int total)>;

inline constexpr qint64 DefaultBandBytes = 4 * 1024 * 1024;

[[nodiscard]] OutputResult ComposePage(const PageRequest& request, const BandSink& sink,
                                       const OutputProgress& progress = {}, qint64 bandBytes = DefaultBandBytes);
