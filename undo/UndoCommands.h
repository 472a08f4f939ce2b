// Undo and redo of the page in the main window. Every command that changes
// the page marks its work with a TForm1::PageChange (app/Unit1.h); the page
// as it was before then becomes one undo step. A mouse gesture is one step
// from press to release, and a run of nudge keys on one picture is one step.
#pragma once

#include "undo/PageHistory.h"

#include <optional>

class TForm1;

// The main window's history and the changes under way.
struct PageUndo {
    PageHistory history;
    int openChanges = 0;                        // PageChange scopes under way
    std::optional<PageSnapshot> changeBefore;   // the page as the outermost one found it
    std::optional<PageSnapshot> gestureBefore;  // the page at the press of a mouse gesture
};

// The page as it is now: every placed picture, bottom first, and the current
// one.
[[nodiscard]] PageSnapshot CapturePage(const TForm1& form);
