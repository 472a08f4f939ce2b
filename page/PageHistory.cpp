/*
 * Steps through page states on two stacks, newest at the back. Undo and Redo take the newest state
 * from one stack and leave the caller's current page on the other, so a step can be reversed.
 * Recording a new change empties the redo stack.
 */
#include "page/PageHistory.h"

#include <utility>

bool SamePage(const PageSnapshot& a, const PageSnapshot& b) { return a.pictures == b.pictures; }

PageHistory::PageHistory(int limit) : limit_(limit < 1 ? 1 : limit) {}

void PageHistory::Record(PageSnapshot before)
{
    EndRun();
    redo_.clear();
    undo_.push_back(std::move(before));
    // The oldest steps go first.
    while (int(undo_.size()) > limit_)
        undo_.pop_front();
}

void PageHistory::RecordInRun(PageSnapshot before, ChangeRun run, Clock::time_point now)
{
    // A change that joins the run drops its before state: the one recorded at the run's start
    // stays, and one undo takes back the whole run.
    const bool joins = openRun_ && *openRun_ == run && !undo_.empty() && now - lastInRun_ <= RunPause;
    if (!joins)
        Record(std::move(before));
    // Set after Record, which ends any open run.
    openRun_ = run;
    lastInRun_ = now;
}

void PageHistory::EndRun() { openRun_.reset(); }

namespace {

// Takes the newest state of from, leaving current in its place on to.
std::optional<PageSnapshot> StepBetween(std::deque<PageSnapshot>& from, std::deque<PageSnapshot>& to,
                                        PageSnapshot current)
{
    // With nothing to step to, both stacks stay unchanged.
    if (from.empty())
        return std::nullopt;
    PageSnapshot taken = std::move(from.back());
    from.pop_back();
    to.push_back(std::move(current));
    return taken;
}

}  // namespace

std::optional<PageSnapshot> PageHistory::Undo(PageSnapshot current)
{
    EndRun();
    return StepBetween(undo_, redo_, std::move(current));
}

std::optional<PageSnapshot> PageHistory::Redo(PageSnapshot current)
{
    EndRun();
    return StepBetween(redo_, undo_, std::move(current));
}

void PageHistory::Clear()
{
    EndRun();
    undo_.clear();
    redo_.clear();
}

void PageHistory::MapFrames(const std::function<QRect(const QRect&)>& map)
{
    for (auto* steps : {&undo_, &redo_})
        for (PageSnapshot& page : *steps)
            for (PlacedPicture& placed : page.pictures)
                placed.frame = map(placed.frame);
}
