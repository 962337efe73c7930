// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <vector>

namespace platform {

// What the stacking rules need to know of a window.
class StackedWindow {
public:
    virtual bool isShown() const = 0;
    // A disabled window has a modal run above it.
    virtual bool takesInput() const = 0;

protected:
    ~StackedWindow() = default;
};

// The rules of which of the program's windows stands over which, as the
// window manager is told: each window is put over another when it is
// shown, and the program's one taskbar entry is the window shown first of
// those that stand over none. Knows the windows only as StackedWindow.
class Stacking {
public:
    void add(StackedWindow& window);
    // Forgotten everywhere: a window that stood over it stands over nothing.
    void remove(const StackedWindow& window);

    // Before a window is shown, unless it runs modally: it goes over the
    // innermost modal run, else over the taskbar entry.
    void placeForShowing(StackedWindow& window);
    // Before a window runs modally: it goes over the active window when that
    // takes input (a disabled one has a run above it already), else over the
    // innermost run, else over the main window, else over the taskbar entry.
    void beginModalRun(StackedWindow& window, const StackedWindow* active, const StackedWindow* main);
    void endModalRun(const StackedWindow& window);
    // Once shown: among windows at the same depth, the one shown last is in
    // front.
    void shown(StackedWindow& window);

    // The shown window this one stands over: the one it was put over, or,
    // when that is hidden, the first shown one below it. Nothing for a
    // hidden window.
    StackedWindow* standsOver(const StackedWindow& window) const;
    // What a hidden window will stand over once shown again.
    StackedWindow* below(const StackedWindow& window) const;
    // The window it was put over at its last showing, shown or not.
    StackedWindow* placedOver(const StackedWindow& window) const;
    // Of the shown windows that stand over no other, the one shown first.
    StackedWindow* taskbarEntry() const;
    // The shown windows, bottom first.
    std::vector<StackedWindow*> order() const;
    // The shown window in front that takes input.
    StackedWindow* front() const;

    // The windows minimised together, bottom first, and the one that was
    // active then; restoring any of them restores them all.
    struct Minimized {
        std::vector<StackedWindow*> windows;
        StackedWindow* active = nullptr;
    };
    void minimizedTogether(Minimized minimized);
    // When the window is one of those minimised together: all of them, then
    // forgotten. Nothing otherwise.
    std::optional<Minimized> restoring(const StackedWindow& restored);

private:
    struct Entry {
        StackedWindow* window = nullptr;
        StackedWindow* over = nullptr;
        unsigned long long shownAt = 0;
    };
    Entry* entry(const StackedWindow& window);
    const Entry* entry(const StackedWindow& window) const;
    StackedWindow* over(const StackedWindow& window) const;
    unsigned long long shownAt(const StackedWindow& window) const;
    StackedWindow* shownBelow(const StackedWindow& window) const;
    StackedWindow* chooseOver(const StackedWindow& window, bool modal, const StackedWindow* active,
                              const StackedWindow* main) const;

    std::vector<Entry> entries_;            // in the order added
    std::vector<StackedWindow*> modalRuns_; // innermost last
    Minimized minimized_;
    unsigned long long showings_ = 0;
};

} // namespace platform
