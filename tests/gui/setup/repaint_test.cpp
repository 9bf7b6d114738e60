// What a key or the pointer changes reaches the screen, and no more than that is composed again.
#include "gui/setup/advanced/frame.h"
#include "gui/toolkit/compositor.h"
#include "gui/toolkit/view.h"
#include "tests/gui/setup/setup_test.h"

namespace {

class RepaintTest : public SetupTest {
protected:
    // Renders every surface afresh and composes the whole screen. What the passes before left on the screen, a
    // rectangle at a time, must not differ from it by one pixel.
    testing::AssertionResult MatchesWholeRepaint() {
        const std::vector<uint32_t> shown = machine.display.Pixels();
        machine.Call([] {
            CCompositor& compositor = CCompositor::Instance();
            CView* root = compositor.GetRootView();
            root->DropSurfaces();
            compositor.OnEvent(GUI_EVENT_RENDER, 0);
            root->InvalidateRect();
            compositor.OnEvent(GUI_EVENT_FLUSH, 0);
        });
        const std::vector<uint32_t>& whole = machine.display.Pixels();
        const int width = machine.display.Width();
        int left = width, top = machine.display.Height(), right = 0, bottom = 0;
        size_t count = 0;
        for (size_t i = 0; i < shown.size(); ++i) {
            if (shown[i] == whole[i]) continue;
            const int x = static_cast<int>(i) % width, y = static_cast<int>(i) / width;
            left = std::min(left, x), top = std::min(top, y), right = std::max(right, x + 1);
            bottom = std::max(bottom, y + 1);
            ++count;
        }
        if (count == 0) return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << count << " pixels differ within (" << left << ' ' << top << ' ' << right << ' ' << bottom << ')';
    }

    size_t BlitsOfPress(Key key) {
        machine.display.blits.clear();
        machine.Press(key);
        return machine.display.blits.size();
    }
};

TEST_F(RepaintTest, AMovedFocusComposesTheTwoRowsAndTheLineOfHelp) {
    EnterSetup();
    machine.Press(Key::Right);  // Tuning, whose rows all have a line of help
    for (const Key key : {Key::Down, Key::Down, Key::Up}) {
        ASSERT_EQ(BlitsOfPress(key), 3u);
        const auto& blits = machine.display.blits;
        for (const auto& row : {blits[0], blits[1]})
            EXPECT_EQ(std::pair(row.width, row.height), std::pair(816ul, 30ul));
        // The help box is 777 x 94 at (50, 603).
        const auto& help = blits[2];
        EXPECT_TRUE(help.x >= 50 && help.y >= 603 && help.x + help.width <= 50 + 777 && help.height < 30)
            << help.x << ' ' << help.y << ' ' << help.width << ' ' << help.height;
    }
    for (const size_t blits : {1u, 0u}) {
        machine.display.blits.clear();
        machine.Call([] { SetHelpText(u"The same help"); });
        machine.Settle();
        EXPECT_EQ(machine.display.blits.size(), blits);
    }
}

TEST_F(RepaintTest, WhatThePassesLeaveEqualsTheWholeScreenDrawnAfresh) {
    EnterSetup();
    machine.Press(Key::Right);  // Tuning
    const std::pair<std::string_view, std::function<void()>> steps[] = {
        {"focus moved down", [&] { machine.Press(Key::Down, 3); }},
        {"focus moved back up", [&] { machine.Press(Key::Up, 2); }},
        {"a drop-down opened",
         [&] {
             machine.Press({Key::Down, Key::Down, Key::Enter});
         }},
        {"the drop-down's focus moved", [&] { machine.Press(Key::Down); }},
        {"the drop-down closed", [&] { machine.Press(Key::Escape); }},
        {"the page scrolled", [&] { machine.Press(Key::Down, 14); }},
        {"the page scrolled back", [&] { machine.Press(Key::Up, 14); }},
        {"another tab", [&] { machine.Press(Key::Right); }},
        {"a tooltip", [&] { machine.MoveTo("Pinset(F3)"), machine.RunFor(2s); }},
        {"the tooltip gone",
         [&] {
             machine.MoveTo({500, 700}), machine.RunFor(1s);
         }},
        {"the hardware monitor updated", [&] { machine.RunFor(3s); }},
        {"the help of a focused row",
         [&] {
             machine.Press({Key::Down, Key::Down});
         }},
    };
    for (const auto& [what, step] : steps) {
        step();
        machine.Settle();
        EXPECT_TRUE(MatchesWholeRepaint()) << "after " << what;
    }
}

}  // namespace
