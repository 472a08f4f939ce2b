// The page as a whole: its settings and the pictures placed on it, read from
// the window and put back, for saving layouts, undo and keeping the page for
// after a crash (layouts/ and undo/ turn it into their own forms).
#pragma once

#include "page/PageSettings.h"
#include "page/SlotTable.h"

#include <QRect>
#include <vector>

class TForm1;

// The pictures in use on the page, in slot order; a slot without a stored
// picture has nothing to keep and is left out.
[[nodiscard]] std::vector<PlacedPicture> PicturesOnPage(const SlotArray& slots);

// The window's unit, grid and the printer's orientation.
[[nodiscard]] PageSettings CurrentPageSettings(const TForm1& form);

// Gives the page these settings: the printer's orientation, the grid and the
// unit, the page fitted to the printer. Frames on the page are carried into
// the new unit only when the unit changes.
void ShowPageSettings(TForm1& form, const PageSettings& settings);

// Replaces the page with an empty one of these settings.
void ClearPageFor(TForm1& form, const PageSettings& settings);

// Puts picture in the free slot with its frame at paper (micrometres),
// showing it as view tells, its proportions taken from the part of the
// picture it shows.
void PutPictureAt(TForm1& form, int slot, const QRect& paper, StoredPictureRef picture,
                  const PictureView& view = {});
