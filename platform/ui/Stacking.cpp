// SPDX-License-Identifier: MIT
#include "platform/ui/Stacking.h"

#include <algorithm>
#include <utility>

namespace platform {

// Keeps for each registered window a link to the one it was put over and the number of its last
// showing, and works out the stacking from these whenever asked. placeForShowing or beginModalRun
// picks the link before a window appears; shown numbers it afterwards. Visibility is read live, so
// hiding a window needs no call here. The walks down the links end only because chooseOver never
// closes a circle. Windows are held by plain pointer, so each must be removed before it is gone.
void Stacking::add(StackedWindow& window)
{
    entries_.push_back({&window, nullptr, 0});
}

void Stacking::remove(const StackedWindow& window)
{
    std::erase_if(entries_, [&window](const Entry& e) { return e.window == &window; });
    for (Entry& e : entries_) {
        // Not relinked to what the removed window stood over; below() then falls back to the
        // taskbar entry.
        if (e.over == &window)
            e.over = nullptr;
    }
    std::erase(modalRuns_, &window);
    std::erase(minimized_.windows, &window);
    if (minimized_.active == &window)
        minimized_.active = nullptr;
}

Stacking::Entry* Stacking::entry(const StackedWindow& window)
{
    const auto found = std::ranges::find(entries_, &window, &Entry::window);
    // The pointer leads into entries_, so it holds only until the next add or remove.
    return found == entries_.end() ? nullptr : &*found;
}

const Stacking::Entry* Stacking::entry(const StackedWindow& window) const
{
    const auto found = std::ranges::find(entries_, &window, &Entry::window);
    return found == entries_.end() ? nullptr : &*found;
}

StackedWindow* Stacking::over(const StackedWindow& window) const
{
    const Entry* e = entry(window);
    return e ? e->over : nullptr;
}

unsigned long long Stacking::shownAt(const StackedWindow& window) const
{
    const Entry* e = entry(window);
    return e ? e->shownAt : 0;
}

void Stacking::placeForShowing(StackedWindow& window)
{
    if (Entry* e = entry(window))
        e->over = chooseOver(window, false, nullptr, nullptr);
}

void Stacking::beginModalRun(StackedWindow& window, const StackedWindow* active, const StackedWindow* main)
{
    // Chosen before the window joins modalRuns_: otherwise the innermost run would be the window
    // itself, which chooseOver rejects, and the run around it would be passed over.
    if (Entry* e = entry(window))
        e->over = chooseOver(window, true, active, main);
    modalRuns_.push_back(&window);
}

void Stacking::endModalRun(const StackedWindow& window)
{
    std::erase(modalRuns_, &window);
}

void Stacking::shown(StackedWindow& window)
{
    // Counts from 1, so 0 marks a window not yet shown.
    ++showings_;
    if (Entry* e = entry(window))
        e->shownAt = showings_;
}

// A choice that would lead back to the window itself is no choice: the
// window then stands over nothing.
StackedWindow* Stacking::chooseOver(const StackedWindow& window, bool modal, const StackedWindow* active,
                                    const StackedWindow* main) const
{
    auto shownOther = [this, &window](const StackedWindow* candidate) -> StackedWindow* {
        if (!candidate || candidate == &window || !candidate->isShown())
            return nullptr;
        const Entry* e = entry(*candidate);
        // Yields the registered, non-const pointer, and nothing for a window that was never added.
        return e ? e->window : nullptr;
    };
    StackedWindow* chosen = nullptr;
    if (modal) {
        if (StackedWindow* shown = shownOther(active); shown && shown->takesInput())
            chosen = shown;
    }
    if (!chosen && !modalRuns_.empty())
        chosen = shownOther(modalRuns_.back());
    if (!chosen && modal)
        chosen = shownOther(main);
    if (!chosen)
        chosen = shownOther(taskbarEntry());
    // Say A was put over B, B is hidden and A is now the taskbar entry: showing B chooses A, whose
    // link leads back to B, so B stands over nothing.
    for (const StackedWindow* below = chosen; below; below = over(*below)) {
        if (below == &window)
            return nullptr;
    }
    return chosen;
}

// The first shown window on the way down, hidden ones passed by.
StackedWindow* Stacking::shownBelow(const StackedWindow& window) const
{
    // With C over B over A and B hidden, C gets A.
    for (StackedWindow* below = over(window); below; below = over(*below)) {
        if (below->isShown())
            return below;
    }
    return nullptr;
}

StackedWindow* Stacking::standsOver(const StackedWindow& window) const
{
    return window.isShown() ? below(window) : nullptr;
}

StackedWindow* Stacking::below(const StackedWindow& window) const
{
    if (StackedWindow* shown = shownBelow(window))
        return shown;
    // Shown windows with nothing shown below them rest on the taskbar entry, which leaves it as
    // the single bottom.
    StackedWindow* entry = taskbarEntry();
    return entry == &window ? nullptr : entry;
}

StackedWindow* Stacking::placedOver(const StackedWindow& window) const
{
    return over(window);
}

StackedWindow* Stacking::taskbarEntry() const
{
    const Entry* first = nullptr;
    for (const Entry& e : entries_) {
        // Asks shownBelow, not standsOver: that one comes back here through below() and would
        // never end.
        if (e.window->isShown() && !shownBelow(*e.window) && (!first || e.shownAt < first->shownAt))
            first = &e;
    }
    return first ? first->window : nullptr;
}

std::vector<StackedWindow*> Stacking::order() const
{
    std::vector<std::pair<int, const Entry*>> placed;
    for (const Entry& e : entries_) {
        if (!e.window->isShown())
            continue;
        // Counts the windows underneath: 0 for the taskbar entry, 1 for a window on it, 2 for one
        // on that.
        int depth = 0;
        for (const StackedWindow* under = standsOver(*e.window); under; under = standsOver(*under))
            ++depth;
        placed.emplace_back(depth, &e);
    }
    // Depth goes before recency: depths 0, 1, 1 with showings 4, 3, 2 come out as showings 4, 2,
    // 3.
    std::ranges::sort(placed, [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second->shownAt < b.second->shownAt;
    });
    std::vector<StackedWindow*> windows;
    for (const auto& [depth, e] : placed)
        windows.push_back(e->window);
    return windows;
}

StackedWindow* Stacking::front() const
{
    const std::vector<StackedWindow*> windows = order();
    const auto found =
        std::find_if(windows.rbegin(), windows.rend(), [](const StackedWindow* w) { return w->takesInput(); });
    return found == windows.rend() ? nullptr : *found;
}

void Stacking::minimizedTogether(Minimized minimized)
{
    minimized_ = std::move(minimized);
}

std::optional<Stacking::Minimized> Stacking::restoring(const StackedWindow& restored)
{
    if (std::ranges::find(minimized_.windows, &restored) == minimized_.windows.end())
        return std::nullopt;
    // Empties the group as it is handed over, so asking again for another of its windows gives
    // nothing.
    return std::exchange(minimized_, {});
}

} // namespace platform
