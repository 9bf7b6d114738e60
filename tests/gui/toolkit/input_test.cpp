// From keys and pointer reports to the events that controllers get.
#include <algorithm>
#include <functional>

#include "gui/toolkit/compositor.h"
#include "gui/toolkit/focus_manager.h"
#include "tests/gui/toolkit/toolkit_test.h"

namespace {

// Writes down what happens to it.
class Probe : public CViewController {
public:
    // A probe has to be hit-testable for the pointer to find it.
    explicit Probe(CView* parent) : CViewController(parent) { view_->SetHitTestable(true); }

    void OnPointerDown(int32_t, int32_t, uint32_t, CView*) override { Note("down"); }
    void OnPointerUp(int32_t, int32_t, uint32_t, CView*) override { Note("up"); }
    void OnPointerUpOutside(int32_t, int32_t, uint32_t, CView*) override { Note("outside"); }
    void OnClick(int32_t, int32_t, uint32_t, CView*) override { Note("click"); }
    void OnDrag(int32_t, int32_t, uint32_t, CView*) override { Note("drag"); }
    // Hovering is kept as a flag and not noted, so that moving the pointer does not disturb the
    // expected logs.
    void OnPointerEnter(int32_t, int32_t, uint32_t, CView*) override { hovered = true; }
    void OnPointerLeave(int32_t, int32_t, uint32_t, CView*) override { hovered = false; }
    void OnFocus() override { Note("focus"); }
    void OnBlur() override { Note("blur"); }
    bool OnKeyAction(uint32_t action) override {
        Note(std::to_string(action));
        // False lets the key go on to the controllers further up.
        return consumesKeys;
    }

    std::string name;
    std::string* log = nullptr;
    std::function<void(const std::string&)> reaction;
    bool consumesKeys = true;
    bool hovered = false;

private:
    void Note(const std::string& event) {
        // The reaction runs before the event is written, so events that it causes come first in
        // the log.
        if (reaction) reaction(event);
        *log += name + ":" + event + " ";
    }
};

class InputTest : public ToolkitTest {
protected:
    // A covers x from 0 to 99 and B from 200 to 299. A, registered first, has the focus when a
    // test starts, and the events of giving it are thrown away.
    void SetUp() override {
        ToolkitTest::SetUp();
        a = AddProbe("A", page, 0);
        b = AddProbe("B", page, 200);
        Events().ActivateFocus();
        TakeLog();
    }

    Probe* AddProbe(const char* name, CView* parent, int x) {
        Probe* probe = Add<Probe>(parent, x, 0, 100, 100);
        probe->name = name;
        // Note writes through this pointer, so it has to be set before the view is registered and
        // can get focus events.
        probe->log = &log_;
        Events().RegisterFocusable(probe->GetView(), true);
        return probe;
    }

    std::string TakeLog() { return std::exchange(log_, {}); }

    // The enabled entries of the focus list.
    std::string FocusOrder() {
        std::string order;
        // FOCUS_NEXT counts from the focused view, so each entry must be focused to reach the one
        // after it. This leaves the focus on the last entry and events in the log. The cast below
        // needs every entry to be a Probe.
        for (CView* view = Events().Navigate(FOCUS_FIRST_ENABLED); view; view = Events().Navigate(FOCUS_NEXT)) {
            Events().SetFocus(view);
            order += static_cast<Probe*>(view->GetController())->name;
        }
        return order;
    }

    Probe* a = nullptr;
    Probe* b = nullptr;

private:
    std::string log_;
};

TEST_F(InputTest, AClickMovesTheFocusFirst) {
    ClickAt(250, 50);
    // A has the focus, so it hears that the pointer came up outside it. B gets the focus before
    // its click, so a click handler already finds the focus moved.
    EXPECT_EQ(TakeLog(), "B:down A:outside B:up A:blur B:focus B:click ");
    EXPECT_EQ(CCompositor::Instance().cursorView->GetBounds(), SkRect::MakeXYWH(250, 50, 32, 32));
    Pass();
    EXPECT_EQ(Pixel(253, 58), 0xFFFFFFu);
}

TEST_F(InputTest, WhatCountsAsAClick) {
    PressAt(250, 50);
    DragTo(253, 50);
    ReleaseAt(253, 50);
    // A drag event between press and release rules out the click, and without a click the focus
    // stays on A.
    EXPECT_EQ(TakeLog(), "B:down B:drag A:outside B:up ");

    PressAt(50, 50);
    // 21 pixels from the press is too far for a click even though 71 is still inside A.
    ReleaseAt(71, 50);
    EXPECT_EQ(TakeLog(), "A:down A:up ");
    PressAt(90, 50);
    // 20 pixels still count as a click, although 110 lies beyond A's right edge.
    ReleaseAt(110, 50);
    EXPECT_EQ(TakeLog(), "A:down A:up A:click ");

    PressAt(250, 50);
    ReleaseAt(5000, 5000);  // on no view at all
    EXPECT_EQ(TakeLog(), "B:down A:outside B:up ");

    PressAt(5, 5);
    Events().CancelPointerInput();
    ReleaseAt(5, 5);
    // The cancelled press gets one up and no click, and the real release adds nothing.
    EXPECT_EQ(TakeLog(), "A:down A:up ");
}

TEST_F(InputTest, HoverGoesOnAfterARightClick) {
    MoveTo(50, 50);
    // The right button must not leave a press behind, which would hold the hover on A.
    Report({.x = 50, .y = 50, .right = true});
    MoveTo(50, 50);
    MoveTo(250, 50);
    EXPECT_FALSE(a->hovered);
    EXPECT_TRUE(b->hovered);
    EXPECT_EQ(TakeLog(), "");
}

TEST_F(InputTest, TheWheelSendsKeysAndLeavesTheCursor) {
    Report({.x = 7, .y = 7, .wheelDown = true});
    Report({.x = 7, .y = 7, .wheelUp = true});
    // A turn of the wheel arrives as the action of an arrow key: 4 is also what Key::Down gives.
    EXPECT_EQ(TakeLog(), "A:4 A:3 ");
    // The position in a wheel report is ignored, or the cursor would be at 7.
    EXPECT_EQ(CCompositor::Instance().cursorView->GetX(), 512);
}

TEST_F(InputTest, TheKeyCodeProtocolDropsWhatWasTypedAhead) {
    QueueKeys({Key::Down, Key::Down, Key::Enter});
    Pass(3);
    // Three keys and three passes, yet only the first key arrives.
    EXPECT_EQ(TakeLog(), "A:4 ");
}

class PlainKeyboardTest : public InputTest {
protected:
    // Set in the constructor so that it is in place before SetUp runs.
    PlainKeyboardTest() { withKeyCodeInput = false; }
};

TEST_F(PlainKeyboardTest, EveryKeyArrivesInAPassOfItsOwn) {
    for (const Key key : {Key::Down, Key::Down, Key::Enter}) machine.keyboard.Queue(key);
    for (const char* expected : {"A:4 ", "A:4 ", "A:9 ", ""}) {
        Pass();
        EXPECT_EQ(TakeLog(), expected);
    }
}

TEST_F(InputTest, KeysBubbleRedirectAndFallBack) {
    Probe* inner = AddProbe("C", AddView(b->GetView(), 0, 0, 1, 1), 0);
    inner->consumesKeys = false;
    inner->GetView()->SetKeyRedirect(true);  // no entry follows it
    a->GetView()->SetKeyRedirect(true);
    Press(Key::Enter);
    Events().SetFocus(inner->GetView());
    Press(Key::Enter);
    // A passes its key on to the next entry, B, and sees nothing of it. C has no entry after it
    // and takes the key itself, then lets it rise through the plain view to B.
    EXPECT_EQ(TakeLog(), "B:9 A:blur C:focus C:9 B:9 ");

    Events().ClearFocusList();
    CCompositor::Instance().keyFallbackView = inner->GetView();
    Press(Key::Enter);
    // Clearing the list blurs C. As the fallback C gets the key, but it does not rise to B this
    // time.
    EXPECT_EQ(TakeLog(), "C:blur C:9 ");
}

TEST_F(InputTest, EditingTheFocusList) {
    std::vector<CView*> many;
    for (int i = 0; i < 24; ++i) many.push_back(AddProbe(i < 23 ? "x" : "y", page, 0)->GetView());
    const std::string xs(23, 'x');
    Events().RemoveRange(b->GetView(), many);
    EXPECT_EQ(FocusOrder(), "AB");

    // A null among the views must be skipped.
    many.insert(many.begin() + 5, nullptr);
    Events().InsertAfter(a->GetView(), many);
    EXPECT_EQ(FocusOrder(), "A" + xs + "yB");
    std::ranges::reverse(many);
    many.push_back(page);  // not listed
    Events().Reorder(many);
    // Registering again with false disables A but keeps its place: FocusOrder passes over it,
    // while FOCUS_FIRST still finds it.
    Events().RegisterFocusable(a->GetView(), false);
    EXPECT_EQ(FocusOrder(), "y" + xs + "B");
    EXPECT_EQ(Events().Navigate(FOCUS_FIRST), a->GetView());

    Events().SetFocus(many[3]);
    // The focused view is among those removed, and A is disabled, so the focus falls to B.
    Events().RemoveRange(a->GetView(), many);
    EXPECT_EQ(Events().Navigate(FOCUS_CURRENT), nullptr);
    EXPECT_EQ(Events().GetFocus(), b->GetView());
}

TEST_F(InputTest, AHandlerMayDestroyItsOwnPanel) {
    for (const std::string trigger : {"down", "up", "focus", "click", "9", "blur"}) {
        SCOPED_TRACE(trigger);
        CView* panel = AddView(page, 400, 0, 100, 100);
        bool removed = false;
        Probe* victim = AddProbe("V", panel, 0);
        // A key that V does not consume has to rise from a view that the handler may just have
        // removed.
        victim->consumesKeys = false;
        victim->reaction = [&](const std::string& event) {
            EXPECT_FALSE(removed) << "a removed view got " << event;
            if (event != trigger) return;
            page->RemoveChild(panel);
            removed = true;
        };
        // Starting from A makes the click focus V. The steps down to SetFocus on B then offer V
        // each trigger in turn, and after its removal it must get nothing more.
        Events().SetFocus(a->GetView());
        ClickAt(450, 50);
        Press(Key::Enter);
        Events().SetFocus(b->GetView());
        EXPECT_TRUE(removed);
    }
}

TEST_F(InputTest, ModalLoopsNestAndEnd) {
    // Enter arrives as 9 and starts an inner loop, in which Escape arrives as 13 and ends it; quit
    // then ends the outer Run.
    a->reaction = [&](const std::string& event) {
        if (event == "13") Events().modalExit = true;
        if (event != "9") return;
        QueueKeys({Key::Escape});
        Events().RunModal();
        Events().quit = true;
    };
    QueueKeys({Key::Enter});
    Events().Run();
    EXPECT_EQ(TakeLog(), "A:13 A:9 ");

    // Makes the loop return after one pass, which still has to draw the new view.
    Events().onePass = true;
    AddView(page, 600, 0, 10, 10, 0xFFFFFFFF);
    Events().RunModal();
    EXPECT_EQ(Pixel(605, 5), 0xFFFFFFu);
}

}  // namespace
