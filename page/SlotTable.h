// The table of picture slots: for each of the 64 places a picture can take
// on the page, whether it is in use, the widgets that show it and the
// picture itself. The page, the output and the tests reach the slots
// through this header alone.
#pragma once

#include "page/PictureView.h"
#include "store/StoredPicture.h"

#include <QRect>

#include <array>
#include <memory>

class QFrame;
class SlotPicture;
class SlotMarker;
class PictureStore;

inline constexpr int SlotCount = 64;

// One placed picture: its frame on the page, the picture stretched over it,
// the marker that shows it is current, its proportions, and the picture at
// full resolution in the picture store.
struct ImageSlot {
    int InUse = 0;
    // The frame's place and size on paper in micrometres (PaperFrame.h); the
    // frame widget shows it in preview pixels.
    QRect Paper;
    QFrame* Frame = nullptr;
    SlotPicture* Picture = nullptr;
    SlotMarker* Marker = nullptr;
    double WidthToHeight = 1.0;
    double HeightToWidth = 1.0;
    StoredPictureRef Stored;
    PictureView View;
};

using SlotArray = std::array<ImageSlot, SlotCount>;

// The pictures on the page: the slots, the store that keeps their pixels
// (shared with work that may outlive the window: a picture still being
// written when it closes), how many are placed, the current one (-1 for
// none) and where the next pasted picture goes.
struct PagePictures {
    SlotArray SlotTable{};
    std::shared_ptr<PictureStore> Pictures;
    int ImageCount = 0;
    int CurrentImage = -1;
    QRect PasteFrame;  // in preview pixels
};

// One placed picture as the page's history, its layout and its recovery
// copy remember it: the slot, the frame on paper in micrometres, the
// proportions and the stored picture (a file on disk, never pixels in
// memory).
struct PlacedPicture {
    int slot = 0;
    QRect paper;
    double widthToHeight = 1.0;
    double heightToWidth = 1.0;
    StoredPictureRef picture;
    PictureView view;

    bool operator==(const PlacedPicture&) const = default;
};
