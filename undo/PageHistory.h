// The page's earlier states, for undo and redo. A state is small: for each
// placed picture its slot, frame, proportions and a reference to the stored
// picture (a file on disk), never its pixels; so a removed picture can come
// back while the window holds nothing of it. A state keeps its frames on
// paper, exactly, so it comes back the same in either display unit.
#pragma once

#include "page/PageSettings.h"
#include "page/SlotTable.h"

#include <QRect>

#include <chrono>
#include <deque>
#include <optional>
#include <vector>

// The page at one moment: its pictures as stacked on screen, bottom first,
// the current one (slot index, or -1), and its settings.
struct PageSnapshot {
    std::vector<PlacedPicture> pictures;
    int current = -1;
    PageSettings settings;
    // Whether coming back to this state brings its settings back too: the
    // step between it and its neighbour changed them (opening a layout).
    // Otherwise unit, grid and orientation are the user's choice of view,
    // which undo and redo leave as they are now.
    bool bringsSettingsBack = false;
};

// Whether two states show the same page: the same settings, and the same
// pictures in the same slots, frames, proportions and stacking. Which
// picture is current does not count: selecting is no change to the page.
[[nodiscard]] bool SamePage(const PageSnapshot& a, const PageSnapshot& b);

// What a run of small changes works on: one picture, and one kind of change
// (the keyboard's moving or its resizing). Changes of one run make one step.
struct ChangeRun {
    int picture = -1;
    int kind = 0;

    bool operator==(const ChangeRun&) const = default;
};

// The most disk space the pictures that only undo and redo steps keep may
// take: the smaller of 2 GB and a tenth of freeBytes, the free space where
// they lie (unknown when negative: then 2 GB). Every step of a page of large
// photos can hold a few hundred megabytes that nothing else needs.
[[nodiscard]] qint64 UndoPictureBudget(qint64 freeBytes);

class PageHistory {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr int DefaultLimit = 100;
    // A run's changes a little apart, as key presses typed one by one or
    // held down, belong together; a longer pause, the time the user takes
    // to look at the result, starts a new step.
    static constexpr std::chrono::milliseconds RunPause{1000};

    explicit PageHistory(int limit = DefaultLimit);

    // A change has been made; before is the page as it was. The oldest step
    // goes once there are more than the limit, and nothing can be redone
    // any more.
    void Record(PageSnapshot before);

    // A change that belongs to run: it joins the step of the run before it
    // when that run is the same, is still open and its last change came at
    // most RunPause before now; otherwise it is a new step that opens a run.
    void RecordInRun(PageSnapshot before, ChangeRun run, Clock::time_point now);

    // The next change is a step of its own, whatever run it belongs to.
    void EndRun();

    // The state to go back to, given the page as it is now (which redo
    // brings back, with settings when the state undone to brings them);
    // nothing when there is nothing to undo.
    [[nodiscard]] std::optional<PageSnapshot> Undo(PageSnapshot current);
    // The state to go forward to, given the page as it is now (which undo
    // brings back, likewise); nothing when there is nothing to redo.
    [[nodiscard]] std::optional<PageSnapshot> Redo(PageSnapshot current);

    [[nodiscard]] bool CanUndo() const { return !undo_.empty(); }
    [[nodiscard]] bool CanRedo() const { return !redo_.empty(); }
    [[nodiscard]] int UndoSteps() const { return int(undo_.size()); }
    [[nodiscard]] int RedoSteps() const { return int(redo_.size()); }

    // Forgets every step, letting go of the pictures they keep.
    void Clear();

    // Drops the oldest steps until the files of the pictures that only the
    // steps keep (none that is on page) take at most budgetBytes; the
    // pictures of a dropped step go once nothing else needs them.
    void KeepWithinBudget(const std::vector<PlacedPicture>& page, qint64 budgetBytes);

private:
    int limit_;
    std::deque<PageSnapshot> undo_;
    std::deque<PageSnapshot> redo_;
    std::optional<ChangeRun> openRun_;
    Clock::time_point lastInRun_{};
};
