// Undo and redo of the page in the main window. Every command that changes
// the page marks its work with a PageChange; the page as it was before then
// becomes one undo step. A mouse gesture is one step from press to release,
// and a run of nudge keys on one picture is one step.
#pragma once

#include "app/Unit1.h"
#include "undo/PageHistory.h"

#include <optional>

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

// Marks the work of a command that may change the page, from construction to
// destruction. Commands run by other commands make no step of their own:
// the outermost change is the step, recorded only when the page differs
// afterwards (a command that did nothing, or a question answered No, leaves
// no step).
class TForm1::PageChange {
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
