// Undo and redo of the page in the main window. Every command that changes
// the page marks its work with a PageChange; the page as it was before then
// becomes one undo step. A mouse gesture is one step from press to release,
// and a run of nudge keys on one picture is one step.
#pragma once

#include "page/PageHistory.h"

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

// Makes the page what page says: pictures that stay keep their widgets and
// are given their frames, the others are freed or placed again from their
// stored pictures; then the frames are stacked in order and the current
// picture is set.
void RestorePage(TForm1& form, const PageSnapshot& page);

// Marks the work of a command that may change the page, from construction to
// destruction. Commands run by other commands make no step of their own:
// the outermost change is the step, recorded only when the page differs
// afterwards (a command that did nothing, or a question answered No, leaves
// no step).
class PageChange {
public:
    explicit PageChange(TForm1& form);
    // A change that joins the step of the run of the same kind before it.
    PageChange(TForm1& form, ChangeRun run);
    ~PageChange();
    PageChange(const PageChange&) = delete;
    PageChange& operator=(const PageChange&) = delete;

private:
    TForm1& form_;
    std::optional<ChangeRun> run_;
    bool outermost_ = false;
};

// The press and the release of a mouse gesture on a picture: whatever the
// pointer did in between is one step.
void BeginGesture(TForm1& form);
void EndGesture(TForm1& form);

// The page's frames have been carried into other preview pixels (the unit
// switch) by factor: the steps follow the same way.
void RescaleHistory(TForm1& form, double factor);

// Forgets every step (the window closes), letting go of their pictures.
void ForgetHistory(TForm1& form);

// Undo and Redo are enabled exactly when there is something to undo or redo.
void UpdateUndoItems(TForm1& form);
