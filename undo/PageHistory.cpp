#include "undo/PageHistory.h"

#include <QFileInfo>

#include <algorithm>
#include <map>
#include <set>
#include <utility>

qint64 UndoPictureBudget(qint64 freeBytes)
{
    constexpr qint64 Most = 2'000'000'000;
    return freeBytes < 0 ? Most : std::min(Most, freeBytes / 10);
}

bool SamePage(const PageSnapshot& a, const PageSnapshot& b)
{
    return a.settings == b.settings && a.pictures == b.pictures;
}

PageHistory::PageHistory(int limit) : limit_(limit < 1 ? 1 : limit) {}

void PageHistory::Record(PageSnapshot before)
{
    EndRun();
    redo_.clear();
    undo_.push_back(std::move(before));
    while (int(undo_.size()) > limit_)
        undo_.pop_front();
}

void PageHistory::RecordInRun(PageSnapshot before, ChangeRun run, Clock::time_point now)
{
    const bool joins = openRun_ && *openRun_ == run && !undo_.empty() && now - lastInRun_ <= RunPause;
    if (!joins)
        Record(std::move(before));
    openRun_ = run;
    lastInRun_ = now;
}

void PageHistory::EndRun() { openRun_.reset(); }

namespace {

// Takes the newest state of from, leaving current in its place on to. The
// step between the two is the same one walked the other way: if it changed
// the settings, going back over it brings current's settings back.
std::optional<PageSnapshot> StepBetween(std::deque<PageSnapshot>& from, std::deque<PageSnapshot>& to,
                                        PageSnapshot current)
{
    if (from.empty())
        return std::nullopt;
    PageSnapshot taken = std::move(from.back());
    from.pop_back();
    current.bringsSettingsBack = taken.bringsSettingsBack;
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

void PageHistory::KeepWithinBudget(const std::vector<PlacedPicture>& page, qint64 budgetBytes)
{
    // A picture and its turned self share their original: each file is
    // counted once, however many pictures and steps keep it, and a file the
    // page itself uses costs the steps nothing. Files are measured once,
    // however often the steps are counted again.
    std::set<QString> onPage;
    for (const PlacedPicture& placed : page)
        if (placed.picture) {
            onPage.insert(placed.picture->File());
            onPage.insert(placed.picture->ScreenFile());
        }
    std::map<QString, qint64> sizes;
    const auto stepBytes = [&] {
        std::set<QString> counted;
        qint64 total = 0;
        for (const auto* steps : {&undo_, &redo_})
            for (const PageSnapshot& step : *steps)
                for (const PlacedPicture& placed : step.pictures) {
                    if (!placed.picture)
                        continue;
                    for (const QString& file : {placed.picture->File(), placed.picture->ScreenFile()}) {
                        if (onPage.contains(file) || !counted.insert(file).second)
                            continue;
                        auto size = sizes.find(file);
                        if (size == sizes.end())
                            size = sizes.emplace(file, QFileInfo(file).size()).first;
                        total += size->second;
                    }
                }
        return total;
    };
    // The oldest step is the first one to undo; past the last of them, the
    // redo step furthest from the page.
    while ((!undo_.empty() || !redo_.empty()) && stepBytes() > budgetBytes) {
        if (!undo_.empty())
            undo_.pop_front();
        else
            redo_.pop_front();
    }
    if (undo_.empty())
        EndRun();
}
