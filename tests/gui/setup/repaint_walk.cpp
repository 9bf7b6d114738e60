/*
 * Walks through setup at random from a seed and compares the screen after each step with a full
 * repaint, until the first difference or the limit. Run picks events through SendEvent; each event
 * draws its choices with Below and acts through Step, which sends the input, compares and counts.
 * step_, limit_ and difference_ are shared by all events and decide whether Step still does
 * anything, so events of several steps look at its result before they go on. When an event has
 * left setup, EnterSetup powers the machine on again.
 */
#include "tests/gui/setup/repaint_walk.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "gui/toolkit/compositor.h"
#include "gui/toolkit/view.h"
#include "platform/graphics/geometry.h"
#include "tests/gui/fresh_paint.h"
#include "tests/sim/screen_text.h"

namespace sim {
namespace {

// Picked by index, so adding, removing or moving an entry changes the walk that a given seed
// replays; the same holds for the lists below.
const Key kKeys[] = {Key::Up,       Key::Down, Key::Left,  Key::Right,  Key::Home,  Key::End,  Key::PageUp,
                     Key::PageDown, Key::Tab,  Key::Enter, Key::Escape, Key::Space, Key::F1,   Key::F3,
                     Key::F5,       Key::F6,   Key::F7,    Key::F10,    Key(u'+'),  Key(u'-'), Key(u'7')};

// Texts that lead somewhere: the tabs, the forms with the rows that the other events need, and the fan page's modes.
constexpr std::string_view kTabs[] = {"Main", "Tuning", "Advanced", "Monitor", "Boot", "Tools", "Exit"};
// ClickText looks for one of these a third of the time and falls back to any text when it is not
// on the screen.
constexpr std::string_view kLandmarks[] = {"Boot Configuration",
                                           "System Language",
                                           "Pinset",
                                           "expand all",
                                           "Onboard Devices",
                                           "Manual",
                                           "Silent",
                                           "CHA FAN",
                                           "Secure Boot",
                                           "Ok",
                                           "Cancel"};

// The fan chart on a screen of 1024 x 768: degrees 0 to 100 across, percent 0 to 100 up.
constexpr int kChartLeft = 335, kChartBottom = 500, kChartWidth = 495, kChartHeight = 246;

// Measured on a screen 1024 wide; OpenHostedWindow scales it to the display.
constexpr int kRowValueColumn = 600;

}  // namespace

// Right and bottom lie one past the last differing pixel: a single pixel at (5, 7) prints as (5 7
// 6 8).
std::ostream& operator<<(std::ostream& out, const RepaintDifference& difference) {
    return out << "seed " << difference.seed << ", step " << difference.step << " (" << difference.event
               << "): " << difference.pixels << " pixels differ within (" << difference.left << ' ' << difference.top
               << ' ' << difference.right << ' ' << difference.bottom << ')';
}

// Leaves the fresh paint on the screen, so a fault is reported once and the next step starts from
// complete pixels. No root view, or a machine that is off, gives no difference.
std::optional<RepaintDifference> RepaintWalk::CompareWithFreshPaint(Machine& machine) {
    if (!machine.IsOn() || !machine.Call([] { return CCompositor::Instance().GetRootView() != nullptr; })) return {};
    // A copy, since the repaint changes the display's own pixels.
    const std::vector<uint32_t> shown = machine.display.Pixels();
    machine.Call(PaintEverythingAfresh);
    const std::vector<uint32_t>& fresh = machine.display.Pixels();
    if (shown.size() == fresh.size() && std::memcmp(shown.data(), fresh.data(), shown.size() * sizeof(uint32_t)) == 0)
        return {};
    const int width = machine.display.Width();
    // The shown picture is written from the copy, as the display already holds the fresh one.
    if (const char* folder = std::getenv("REPAINT_WALK_PICTURES")) {
        Display::SavePng(std::string(folder) + "/shown.png", shown, width);
        machine.display.SavePng(std::string(folder) + "/fresh.png");
    }
    // The box starts inside out, so the first differing pixel sets all four sides. At a width of
    // 1024, index 2053 is x 5, y 2 and gives the box 5, 2, 6, 3.
    RepaintDifference difference{.pixels = 0, .left = width, .top = machine.display.Height(), .right = 0, .bottom = 0};
    for (size_t i = 0; i < std::min(shown.size(), fresh.size()); ++i) {
        if (shown[i] == fresh[i]) continue;
        const int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
        difference.left = std::min(difference.left, x), difference.top = std::min(difference.top, y);
        difference.right = std::max(difference.right, x + 1), difference.bottom = std::max(difference.bottom, y + 1);
        ++difference.pixels;
    }
    return difference;
}

std::optional<RepaintDifference> RepaintWalk::Run(int events,
                                                  std::optional<std::chrono::steady_clock::time_point> until) {
    // The limit counts from the steps of earlier runs. With 10 steps done, adding the largest int
    // would overflow, so the limit stops at that int.
    limit_ = events > std::numeric_limits<int>::max() - step_ ? std::numeric_limits<int>::max() : step_ + events;
    if (!InSetup()) EnterSetup();
    // The clock is read between events only, so the walk takes the same steps as one of a fixed length would.
    while (step_ < limit_ && !difference_ && (!until || std::chrono::steady_clock::now() < *until)) {
        // An event may take several steps or none. Step refuses those past limit_, so a long event
        // cannot overrun the length asked for.
        SendEvent();
        if (!InSetup()) EnterSetup();
    }
    return difference_;
}

// A changed count of resets means that setup was left even if the machine is up again. The root
// view is asked for last, as that needs a running machine.
bool RepaintWalk::InSetup() const {
    return machine_.IsOn() && !machine_.IsHalted() && machine_.Resets() == resets_ && machine_.Booted().empty() &&
           machine_.Call([] { return CCompositor::Instance().GetRootView() != nullptr; });
}

void RepaintWalk::EnterSetup() {
    machine_.PowerOn();
    // The walk holds nothing of the earlier boots, and many of them would otherwise fill the host.
    Pool::ReleaseAbandonedBlocks();
    machine_.log.text.clear();
    machine_.nvram.writes.clear();
    machine_.Press(Key::Delete);
    (void)machine_.WaitFor("Hardware Monitor", std::chrono::seconds(10));
    machine_.Settle();
    // Taken after the machine has settled, so resets during the start itself do not count as
    // leaving setup.
    resets_ = machine_.Resets();
}

// True means that the input was sent and no difference was found; false can also mean that nothing
// was sent. An input that leaves setup still gives true, and the next Step then refuses.
bool RepaintWalk::Step(std::string event, const std::function<void()>& input) {
    if (step_ >= limit_ || difference_ || !InSetup()) return false;
    input();
    NoteDifference(std::move(event));
    // Counted after the comparison: a difference noted at step 41 leaves step_ at 42, the number
    // of steps a replay needs to reach it.
    ++step_;
    return !difference_;
}

// An input that reset, halted or booted the machine leaves no setup screen to compare, so it is
// counted without a comparison.
void RepaintWalk::NoteDifference(std::string event) {
    if (std::optional<RepaintDifference> found = InSetup() ? CompareWithFreshPaint(machine_) : std::nullopt) {
        difference_ = *found;
        difference_->seed = seed_;
        difference_->step = step_;
        difference_->event = std::move(event);
    }
}

// The bounds add up to shares of 100: 30 for keys, 14 for clicks on texts, down to 12 for
// ChangeView. A draw of 45 is past 44 but below 51, so it clicks a point.
void RepaintWalk::SendEvent() {
    const uint32_t kind = Below(100);
    if (kind < 30) return PressKey();
    if (kind < 44) return ClickText();
    if (kind < 51) return ClickPoint();
    if (kind < 58) return Hover();
    if (kind < 67) return Drag();
    if (kind < 74) return TurnWheel();
    if (kind < 78) return LetTimePass();
    if (kind < 81) return GoTo(kTabs[Below(std::size(kTabs))]);
    if (kind < 83) return ChangeLanguage();
    if (kind < 85) return OpenHostedWindow();
    if (kind < 88) return TuneFans();
    return ChangeView();
}

namespace {

// The views that show: visible, on the screen and not empty. The layers that cover all of the screen are left out:
// the screen shows only what they hold, and nothing lies beneath them that a change could uncover.
void CollectShown(CView* view, std::vector<CView*>& shown, std::vector<CView*>& reachingOut) {
    // Ends the whole branch: the children of a hidden or off-screen view are not looked at.
    if (!view->IsVisible() || !view->IntersectsScreen()) return;
    const SkRect bounds = view->GetBounds();
    const SkRect screen = CCompositor::Instance().GetRootView()->GetBounds();
    const bool layer = bounds.left <= screen.left && bounds.top <= screen.top && bounds.right >= screen.right &&
                       bounds.bottom >= screen.bottom;
    if (layer) {
        for (CView* child = view->GetFirstChild(); child; child = child->GetNextSibling()) {
            CollectShown(child, shown, reachingOut);
        }
        return;
    }
    if (view->GetWidth() > 0 && view->GetHeight() > 0) shown.push_back(view);
    for (CView* child = view->GetFirstChild(); child; child = child->GetNextSibling()) {
        const SkRect inner = child->GetBounds();
        const bool inside = inner.left >= bounds.left && inner.top >= bounds.top && inner.right <= bounds.right &&
                            inner.bottom <= bounds.bottom;
        // A parent ending at 100 with a child reaching to 120 is listed, as a change to the parent
        // can then alter pixels outside its own bounds. The break lists it once, however many
        // children reach out.
        if (child->IsVisible() && child->GetNeedsRender() && !inside) {
            reachingOut.push_back(view);
            break;
        }
    }
    // A loop of its own, since the break above would skip the remaining children.
    for (CView* child = view->GetFirstChild(); child; child = child->GetNextSibling()) {
        CollectShown(child, shown, reachingOut);
    }
}

// The order of a view's siblings, to put back after a change.
std::vector<Ref<CView>> Siblings(const CView* view) {
    std::vector<Ref<CView>> siblings;
    // Runs from the first child to the last, the order in which the undo raises them again.
    for (CView* sibling = view->GetParent()->GetFirstChild(); sibling; sibling = sibling->GetNextSibling()) {
        siblings.emplace_back(sibling);
    }
    return siblings;
}

}  // namespace

// What the toolkit's own code does to views, done to one of those on the screen and then undone: each change must
// record the area that it changes, for any view in any state the walk has reached.
void RepaintWalk::ChangeView() {
    // Drawn before the views are looked at, so the amount of random numbers used does not depend
    // on what is on the screen.
    const uint32_t kind = Below(5), pick = Below(1u << 30), value = Below(256);
    // Alpha and clipping also affect what children draw outside the view, so these two kinds
    // prefer such views; the others do so one time in four.
    const bool fromReachingOut = kind <= 1 || Below(4) == 0;
    // An empty undo means that no view was changed.
    struct Change {
        std::string what;
        std::function<void()> undo;
    };
    Change change = machine_.Call([&] {
        std::vector<CView*> shown, reachingOut;
        CollectShown(CCompositor::Instance().GetRootView(), shown, reachingOut);
        const std::vector<CView*>& from = fromReachingOut && !reachingOut.empty() ? reachingOut : shown;
        // Held, since what runs before the undo may take the view out of the tree.
        const Ref<CView> view(from.empty() ? nullptr : from[pick % from.size()]);
        // The root has no parent and so no siblings to be reordered among.
        if (!view || !view->GetParent()) return Change{};
        // The views of the step that undoes it are the same, as no input comes in between.
        const std::string at = " of a view at " + std::to_string(view->GetAbsX()) + "," +
                               std::to_string(view->GetAbsY()) + " " + std::to_string(view->GetWidth()) + "x" +
                               std::to_string(view->GetHeight());
        switch (kind) {
        case 0: {
            const uint8_t alpha = view->GetAlpha();
            // Half of the draws hide the view altogether: 100 becomes 0, while 200 stays 200.
            view->SetAlpha(static_cast<uint8_t>(value < 128 ? 0 : value));
            return Change{"alpha" + at, [view, alpha] { view->SetAlpha(alpha); }};
        }
        case 1: {
            const bool clip = view->GetClipChildren();
            view->SetClipChildren(!clip);
            return Change{"clipping" + at, [view, clip] { view->SetClipChildren(clip); }};
        }
        case 2:
        case 3: {
            // Noted before the view is moved, or the undo would restore the changed order.
            const std::vector<Ref<CView>> order = Siblings(view.get());
            kind == 2 ? view->BringToFront() : view->SendToBack();
            // Raising A, B and C in turn leaves C on top and A at the bottom, whichever of them
            // had been moved.
            return Change{(kind == 2 ? "raised" : "lowered") + at, [parent = Ref<CView>(view->GetParent()), order] {
                              for (const Ref<CView>& sibling : order) parent->MoveChildToTop(sibling.get());
                          }};
        }
        default: {
            const int32_t x = view->GetX();
            // Shifts by -128 to 127: a value of 0 goes 128 to the left, and 128 leaves the view
            // where it is.
            view->SetX(x + static_cast<int32_t>(value) - 128);
            return Change{"moved" + at, [view, x] { view->SetX(x); }};
        }
        }
    });
    if (!change.undo) return;
    // Nothing else has run, so the change is still to be rendered and flushed.
    if (Step(change.what, [&] { machine_.Settle(); })) {
        // A step of its own, so the way back is compared as well. It is skipped once a difference
        // is found or setup is left.
        Step("undone: " + change.what, [&] { machine_.Call(change.undo), machine_.Settle(); });
    }
}

void RepaintWalk::PressKey() {
    Key key = kKeys[Below(std::size(kKeys))];
    if (Below(10) == 0) key = key.WithShift();
    Step("key " + std::to_string(key.scanCode) + "/" + std::to_string(static_cast<int>(key.character)),
         [&] { machine_.Press(key); });
}

// Tries a landmark, then any text on the screen, and last a bare point, so a screen without texts
// still gets a click.
void RepaintWalk::ClickText() {
    std::optional<Point> point;
    if (Below(3) == 0) point = Find(kLandmarks[Below(std::size(kLandmarks))]);
    if (!point) point = RandomText();
    if (!point) return ClickPoint();
    const Point at = *point;
    Step("click at " + std::to_string(at.x) + "," + std::to_string(at.y), [&] { machine_.Click(at); });
}

void RepaintWalk::ClickPoint() {
    const Point at = RandomPoint();
    const Button button = Below(6) == 0 ? Button::Right : Button::Left;
    Step("click at " + std::to_string(at.x) + "," + std::to_string(at.y), [&] { machine_.Click(at, button); });
}

void RepaintWalk::Hover() {
    // RandomPoint is called even when a text was found, and its draws are part of what a seed
    // replays.
    const Point at = Below(2) == 0 ? RandomText().value_or(RandomPoint()) : RandomPoint();
    Step("pointer to " + std::to_string(at.x) + "," + std::to_string(at.y), [&] {
        machine_.MoveTo(at);
        // Rests for 0 to 2100 ms, so that changes which come only after the pointer has stopped
        // are compared too.
        machine_.RunFor(std::chrono::milliseconds(300 * Below(8)));
    });
}

// Press, moves and release are separate steps, so the screen is also compared while the button is
// down.
void RepaintWalk::Drag() {
    const Point from = Below(2) == 0 ? RandomText().value_or(RandomPoint()) : RandomPoint();
    // One drag in three goes straight up or down, as along a scroll bar.
    const Point to = Below(3) == 0 ? Point{from.x, static_cast<int>(Below(machine_.display.Height()))} : RandomPoint();
    const int moves = 1 + static_cast<int>(Below(5));
    const std::string where = std::to_string(from.x) + "," + std::to_string(from.y) + " to " + std::to_string(to.x) +
                              "," + std::to_string(to.y);
    if (!Step("press for a drag from " + where, [&] {
            machine_.MoveTo(from);
            machine_.ButtonDown();
        })) {
        // Sent directly, as Step would refuse after a difference or once setup is left, and the
        // button would stay down.
        if (machine_.IsOn()) machine_.ButtonUp();
        return;
    }
    for (int i = 1; i <= moves; ++i) {
        // The last move ends exactly on the target: from 100 to 200 in 4 moves gives 125, 150, 175
        // and 200.
        const Point at{from.x + (to.x - from.x) * i / moves, from.y + (to.y - from.y) * i / moves};
        if (!Step("drag " + where + ", move " + std::to_string(i), [&] { machine_.MoveTo(at); })) break;
    }
    if (machine_.IsOn()) Step("release of the drag from " + where, [&] { machine_.ButtonUp(); });
}

void RepaintWalk::TurnWheel() {
    const Point at = RandomPoint();
    const int notches = static_cast<int>(Below(7)) - 3;
    Step("wheel " + std::to_string(notches) + " at " + std::to_string(at.x) + "," + std::to_string(at.y), [&] {
        machine_.MoveTo(at);
        // Zero notches would turn nothing, so 1 is sent instead; the event's text still says 0.
        machine_.Wheel(notches == 0 ? 1 : notches);
    });
}

void RepaintWalk::LetTimePass() {
    const int milliseconds = 100 + static_cast<int>(Below(3000));
    Step(std::to_string(milliseconds) + " ms", [&] { machine_.RunFor(std::chrono::milliseconds(milliseconds)); });
}

void RepaintWalk::GoTo(std::string_view tab) {
    // Pages and popups above the tabs close with Escape; the tabs themselves ask whether to leave.
    for (int i = 0; i < 3 && !Find(tab); ++i) Step("escape to the tabs", [&] { machine_.Press(Key::Escape); });
    // A tab that is still not found takes no step, so callers look for their rows instead of
    // counting on the page.
    if (const std::optional<Point> at = Find(tab)) Step("tab " + std::string(tab), [&] { machine_.Click(*at); });
}

void RepaintWalk::ChangeLanguage() {
    GoTo("Main");
    const std::optional<Point> row = Find("System Language");
    if (!row) return;
    if (!Step("the language list", [&] { machine_.Click(*row), machine_.Press(Key::Enter); })) return;
    // With 0 moves, Enter takes the line on which the list opens.
    const int downs = static_cast<int>(Below(9));
    for (int i = 0; i < downs; ++i) {
        if (!Step("down the language list", [&] { machine_.Press(Key::Down); })) return;
    }
    Step("a language chosen", [&] { machine_.Press(Key::Enter); });
}

void RepaintWalk::OpenHostedWindow() {
    GoTo("Boot");
    // Goes on when the form is not found, since the row below may already be on the screen.
    if (const std::optional<Point> form = Find("Boot Configuration")) {
        if (!Step("the boot configuration", [&] { machine_.Click(*form); })) return;
    }
    if (const std::optional<Point> row = Find("POST Delay Time")) {
        // Aims at the value, not at the prompt that Find matched: on a screen 1280 wide, x is 600
        // * 1280 / 1024 = 750.
        const Point field{kRowValueColumn * machine_.display.Width() / 1024, row->y};
        Step("the hosted keypad", [&] { machine_.Click(field); });
    }
}

void RepaintWalk::TuneFans() {
    // F6 is pressed only when the modes are not on the screen yet.
    if (!Find("Manual") && !Step("the fan page", [&] { machine_.Press(Key::F6); })) return;
    if (const std::optional<Point> manual = Find("Manual")) {
        if (!Step("manual fan curve", [&] { machine_.Click(*manual); })) return;
    }
    const auto chartPoint = [&] {
        const int degrees = static_cast<int>(Below(101)), percent = static_cast<int>(Below(101));
        // Percent is subtracted because y grows downwards. On 1024 x 768, 50 degrees and 50
        // percent give x 335 + 247 = 582 and y 500 - 123 = 377.
        return Point{(kChartLeft + degrees * kChartWidth / 100) * machine_.display.Width() / 1024,
                     (kChartBottom - percent * kChartHeight / 100) * machine_.display.Height() / 768};
    };
    const Point from = chartPoint(), to = chartPoint();
    const std::string where = std::to_string(from.x) + "," + std::to_string(from.y) + " to " + std::to_string(to.x) +
                              "," + std::to_string(to.y);
    if (!Step("press on the fan chart at " + where, [&] { machine_.MoveTo(from), machine_.ButtonDown(); })) {
        if (machine_.IsOn()) machine_.ButtonUp();
        return;
    }
    if (Step("drag on the fan chart " + where, [&] { machine_.MoveTo(to); }) || machine_.IsOn())
        Step("release on the fan chart", [&] { machine_.ButtonUp(); });
}

Point RepaintWalk::RandomPoint() {
    // Braces are evaluated from left to right, so x is drawn before y with every compiler and a
    // seed keeps its points.
    return {static_cast<int>(Below(machine_.display.Width())), static_cast<int>(Below(machine_.display.Height()))};
}

std::optional<Point> RepaintWalk::RandomText() {
    const std::vector<ShownText> texts = GraphicalTexts();
    if (texts.empty()) return {};
    // The top-most texts are those of an open popup, which is where input goes.
    const size_t index = Below(2) == 0 ? texts.size() - 1 - Below(std::min<size_t>(texts.size(), 8))
                                       : Below(static_cast<uint32_t>(texts.size()));
    // With 20 texts, half of the picks fall on the last 8, index 12 to 19, and the rest anywhere
    // from 0 to 19.
    const ShownText& text = texts[index];
    // An empty box has no middle to click, so the caller falls back to a point.
    if (text.right <= text.left || text.bottom <= text.top) return {};
    return text.Center();
}

std::optional<Point> RepaintWalk::Find(std::string_view text) {
    const std::optional<ShownText> found = FindGraphicalText(text);
    // A text without width counts as not shown, which keeps GoTo pressing Escape and ClickText
    // looking elsewhere.
    if (!found || found->right <= found->left) return {};
    return found->Center();
}

}  // namespace sim
