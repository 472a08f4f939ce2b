// Going from picture to picture with the keyboard alone, as a plain rule.
#pragma once

#include "page/SlotTable.h"

// The picture Tab (forward) or Shift+Tab (backward) makes current: the next
// or previous slot in use after current, in slot order, going round at the
// ends; from no current picture (-1), the first or the last. -1 on an empty
// page.
[[nodiscard]] int NextPictureInSlotOrder(const SlotArray& slots, int current, bool forward);
