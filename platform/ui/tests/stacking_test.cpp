// SPDX-License-Identifier: MIT
// Which window stands over which, without a window system: windows here are
// a flag for shown and one for taking input.

#include "platform/ui/Stacking.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <sstream>
#include <string>

namespace {

using platform::StackedWindow;
using platform::Stacking;

// Drives platform::Stacking with fake windows and compares its answers as short strings. A step
// string such as "+T +A mM<A" is turned into calls on the stacking and changes of the windows'
// flags, and then the state is read back as text. Hiding, disabling and enabling change only a
// flag here; the stacking learns of them by asking the window. Most rules are rows of one table,
// while hidden windows, restoring and removal have tests of their own.
struct Window : StackedWindow {
    char name = '?';
    bool shown = false;
    bool enabled = true;
    bool isShown() const override { return shown; }
    bool takesInput() const override { return enabled; }
};

// T is the main window; all are known to the stacking from the start.
class Windows {
public:
    // The stacking hands back pointers to these very windows, so they must keep their addresses; a
    // copied Windows would hold a stacking that still points into the first one.
    Windows()
    {
        for (std::size_t i = 0; i < windows_.size(); ++i) {
            windows_[i].name = kNames[i];
            stacking.add(windows_[i]);
        }
    }

    // The letter's position in kNames is the index, so 'T' is 0 and 'M' is 3. A letter outside
    // kNames is not found and would index past the array.
    Window& operator[](char name) { return windows_[std::string_view(kNames).find(name)]; }
    Window* find(char name) { return name == '.' ? nullptr : &(*this)[name]; }

    // +X shown, -X hidden, mX<Y a modal run of X begun with Y active (. for
    // none), eX its end, !X disabled, ~X enabled again.
    void run(const std::string& steps)
    {
        std::istringstream in(steps);
        for (std::string step; in >> step;) {
            // In "mM<A" the characters at 0, 1 and 3 are the action, the window and the active
            // window; the '<' at 2 is not looked at.
            Window& window = (*this)[step[1]];
            switch (step[0]) {
            case '+':
                // The place is chosen while the window still counts as hidden; only then is it
                // flagged as shown and reported.
                stacking.placeForShowing(window);
                show(window);
                break;
            case 'm':
                stacking.beginModalRun(window, find(step[3]), &(*this)['T']);
                show(window);
                break;
            case 'e':
                // The run ends while the window is still flagged as shown, and the window is
                // hidden after that.
                stacking.endModalRun(window);
                window.shown = false;
                break;
            case '-': window.shown = false; break;
            case '!': window.enabled = false; break;
            case '~': window.enabled = true; break;
            // FAIL() returns from the function, which needs a void return type; the steps after a
            // bad one are not run.
            default: FAIL() << step;
            }
        }
    }

    // Each shown window and the one it stands over (- for none).
    std::string over() const
    {
        std::string text;
        // Goes through the windows in the order of kNames, not of the stacking. "T- AT MA" reads:
        // T over nothing, A over T, M over A.
        for (const Window& window : windows_) {
            if (!window.shown)
                continue;
            const StackedWindow* under = stacking.standsOver(window);
            text += std::string(text.empty() ? "" : " ") + window.name + nameOf(under);
        }
        return text;
    }

    // Bottom window first: "+T +A +B" gives "TAB", with B in front.
    std::string order() const
    {
        std::string text;
        for (const StackedWindow* window : stacking.order())
            text += nameOf(window);
        return text;
    }

    // The cast holds because the stacking is given no windows but those of this fixture.
    static char nameOf(const StackedWindow* window) { return window ? static_cast<const Window*>(window)->name : '-'; }

    Stacking stacking;

private:
    void show(Window& window)
    {
        // The flag goes first, so that the stacking finds the window shown if it asks during the
        // call.
        window.shown = true;
        stacking.shown(window);
    }

    // Needs as many letters as windows_ has elements, since the constructor pairs them by index.
    static constexpr const char* kNames = "TABMN";
    std::array<Window, 5> windows_;
};

// The steps come first, then the expected over(), taskbar entry, order() and front window, with
// '-' for no window.
struct StackingCase {
    const char* rule;
    const char* steps;
    const char* over;
    char entry;
    const char* order;
    char front;
};

// GoogleTest finds this by argument type and prints the rule for a failing case instead of the
// struct's raw bytes.
void PrintTo(const StackingCase& c, std::ostream* out)
{
    *out << c.rule;
}

class StackingRules : public testing::TestWithParam<StackingCase> {};

TEST_P(StackingRules, WhatStandsOverWhat)
{
    const StackingCase& c = GetParam();
    Windows windows;
    windows.run(c.steps);
    EXPECT_EQ(windows.over(), c.over) << c.rule;
    EXPECT_EQ(Windows::nameOf(windows.stacking.taskbarEntry()), c.entry) << c.rule;
    EXPECT_EQ(windows.order(), c.order) << c.rule;
    EXPECT_EQ(Windows::nameOf(windows.stacking.front()), c.front) << c.rule;
}

// In the row about the innermost run, M opens over T, which is then disabled. N is begun with T as
// the active window but goes over M, and B likewise goes over N, hence "T- BN MT NM". In the
// refused row, A stands over T and takes over as taskbar entry when T hides; T shown again would
// go over A and close a circle, so T stands over nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, StackingRules,
    testing::Values(
        StackingCase{"plain windows over the taskbar entry", "+T +A +B", "T- AT BT", 'T', "TAB", 'B'},
        StackingCase{"the first shown is the taskbar entry", "+A +T", "TA A-", 'A', "AT", 'T'},
        StackingCase{"modal over the active window", "+T +A mM<A", "T- AT MA", 'T', "TAM", 'M'},
        StackingCase{"modal over the innermost run when the active one is disabled", "+T mM<T !T mN<T !M mB<T !N",
                     "T- BN MT NM", 'T', "TMNB", 'B'},
        StackingCase{"modal over the main window when none is active", "+T +A mM<.", "T- AT MT", 'T', "TAM", 'M'},
        StackingCase{"modal over the main window when the active one is disabled and no run is on", "+T +A !A mM<A",
                     "T- AT MT", 'T', "TAM", 'M'},
        StackingCase{"shown during a modal run: over the modal window", "+T mM<T !T +A", "T- AM MT", 'T', "TMA", 'A'},
        StackingCase{"after the run: over the taskbar entry again", "+T mM<T !T eM ~T +A", "T- AT", 'T', "TA", 'A'},
        StackingCase{"a hidden window passes its place on", "+T +A mM<A -A", "T- MT", 'T', "TM", 'M'},
        StackingCase{"a hidden taskbar entry passes it to the first shown", "+T +A +B -T", "A- BA", 'A', "AB", 'B'},
        StackingCase{"a choice that leads back to the window is refused", "+T +A -T +T", "T- AT", 'T', "TA", 'A'},
        StackingCase{"no window takes input: none in front", "+T mM<T !T !M", "T- MT", 'T', "TM", '-'},
        StackingCase{"nothing shown", "+T -T", "", '-', "", '-'}));

TEST(Stacking, HiddenWindowStandsOverNothingButKnowsWhereItGoes)
{
    Windows windows;
    windows.run("+T +A mM<A -M");
    // Three questions differ here: standsOver() gives nothing for a hidden window, below() says
    // where it would go now, and placedOver() gives the place once chosen.
    EXPECT_EQ(windows.stacking.standsOver(windows['M']), nullptr);
    EXPECT_EQ(windows.stacking.below(windows['M']), &windows['A']);
    EXPECT_EQ(windows.stacking.placedOver(windows['M']), &windows['A']);
    windows.run("-A");
    // With A hidden, below() moves on to T, while the remembered place stays A.
    EXPECT_EQ(windows.stacking.below(windows['M']), &windows['T']);
    EXPECT_EQ(windows.stacking.placedOver(windows['M']), &windows['A']);
    // The taskbar entry hidden goes back over nothing.
    windows.run("-T");
    EXPECT_EQ(windows.stacking.below(windows['T']), nullptr);
}

TEST(Stacking, MinimizedTogetherAreRestoredBottomFirstOnce)
{
    Windows windows;
    windows.run("+T +A mM<A !T !A");
    // Taken before the call, this is the bottom-first list that restoring() must give back
    // unchanged.
    std::vector<StackedWindow*> order = windows.stacking.order();
    windows.stacking.minimizedTogether({order, &windows['M']});

    // Asking for a window outside the group must not use up the record, as the next call still
    // needs it.
    EXPECT_FALSE(windows.stacking.restoring(windows['B'])); // not among them
    const auto restored = windows.stacking.restoring(windows['A']);
    ASSERT_TRUE(restored);
    std::string names;
    for (const StackedWindow* window : restored->windows)
        names += Windows::nameOf(window);
    EXPECT_EQ(names, "TAM");
    EXPECT_EQ(restored->active, &windows['M']);
    EXPECT_FALSE(windows.stacking.restoring(windows['M'])); // forgotten
}

TEST(Stacking, RemovedWindowIsForgottenEverywhere)
{
    Windows windows;
    windows.run("+T mM<T !T +A");
    windows.stacking.minimizedTogether({windows.stacking.order(), &windows['M']});
    windows.stacking.remove(windows['M']);
    // over() goes by this flag, so M would still be listed after its removal.
    windows['M'].shown = false;

    EXPECT_EQ(windows.stacking.placedOver(windows['A']), nullptr);
    // A was placed over M; without M it falls back to the taskbar entry T.
    EXPECT_EQ(windows.over(), "T- AT");
    windows.run("+B"); // the run is gone with it
    EXPECT_EQ(windows.stacking.standsOver(windows['B']), &windows['T']);
    const auto restored = windows.stacking.restoring(windows['T']);
    ASSERT_TRUE(restored);
    // T and A remain of the recorded T, M and A, and the window to activate was M, so it is null
    // now.
    EXPECT_EQ(restored->windows.size(), 2u);
    EXPECT_EQ(restored->active, nullptr);
}

} // namespace
