// The table of picture slots: for each of the 64 places a picture can take
// on the page, whether it is in use, the widgets that show it and the
// picture itself. The page, the output and the tests reach the slots
// through this header alone.
#pragma once

#include "page/StoredPicture.h"

#include <array>

class QFrame;
class SlotPicture;
class SlotMarker;

inline constexpr int SlotCount = 64;

// One placed picture: its frame on the page, the picture stretched over it,
// the marker that shows it is current, its proportions, and the picture at
// full resolution in the picture store.
struct ImageSlot {
    int InUse = 0;
    QFrame* Frame = nullptr;
    SlotPicture* Picture = nullptr;
    SlotMarker* Marker = nullptr;
    double WidthToHeight = 1.0;
    double HeightToWidth = 1.0;
    StoredPictureRef Stored;
};

using SlotArray = std::array<ImageSlot, SlotCount>;
