// Rules of the table of picture slots, as plain functions.
#pragma once

#include "page/PictureRefusal.h"
#include "page/SlotTable.h"

#include <QImage>
#include <QRect>
#include <QSize>

#include <optional>

class PictureStore;
class TForm1;

// A picture file converted into the picture store, or why not: no picture
// and no refusal means the user cancelled.
struct ConvertedPicture {
    StoredPictureRef picture;
    std::optional<PictureRefusal> refusal;
};

// Converts the picture file at path into store (with its screen copy), off
// the window's thread; a readable cancelDescriptor ends it at once, and then
// neither picture nor refusal comes back.
[[nodiscard]] ConvertedPicture ConvertPictureIntoStore(PictureStore& store, const QString& path,
                                                       const PictureOrigin& origin, int cancelDescriptor = -1);

// Tells in the status line, for a few seconds, why the picture at path
// was not placed.
void ShowPictureRefusal(TForm1& form, const QString& path, PictureRefusal refusal);

// Where a picture placed from path came from: that file, unless path is one
// of the files pictures only pass through on their way from the clipboard,
// the scanner or the host, which has no file of its own.
[[nodiscard]] PictureOrigin OriginOfPictureFile(const QString& path, const QString& scratchFile,
                                                const QString& exchangeFile);

// Gives the slot's picture view and has its picture show the part it
// crops; the picture repaints only when that part changes.
void ShowSlotView(ImageSlot& slot, const PictureView& view);

// Puts the slot's frame at paper (micrometres) and shows it in preview
// pixels at previewScale.
void SetSlotPaper(ImageSlot& slot, const QRect& paper, double previewScale);

// Shows the slot's frame at preview (preview pixels at previewScale), its
// place on paper following as PaperFollowingPreview tells: what the step
// did not change stays exact.
void SetSlotFrame(ImageSlot& slot, const QRect& preview, double previewScale);

// The slot a new picture goes to: slot 0 on an empty page, otherwise the slot
// after the highest one in use; when that is past the end, the lowest free
// slot; -1 when every slot is in use.
[[nodiscard]] int ChooseSlot(const SlotArray& slots, int imageCount);

// The first frame of a picture of the given bitmap size: 150 pixels on its
// longer side, the other side in proportion (truncated, but at least 1). A
// size without area has no proportions and gives the square.
[[nodiscard]] QSize FirstFrameSize(int bitmapWidth, int bitmapHeight);
