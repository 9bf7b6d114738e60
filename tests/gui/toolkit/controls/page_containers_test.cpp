#include "gui/toolkit/containers/animated_page_container.h"
#include "gui/toolkit/containers/horizontal_list_container.h"
#include "gui/toolkit/containers/quor_setup_page_container.h"
#include "tests/gui/toolkit/controls/controls_test.h"

namespace {

using PageContainersTest = ControlsTest;

TEST_F(PageContainersTest, NavigationModeDecidesWhereAKeyLeads) {
    // A page of: before, a container of first and last, after.
    enum Place { kBefore, kFirst, kLast, kAfter };
    auto* outer = Make<CPageContainer>(page, At(0, 0, 400, 400), {Property(PROP_NAV_MODE, NAV_MODE_WRAP)});
    auto* before = MakeButton(outer, At(0, 0, 10, 10));
    auto* inner = Make<CPageContainer>(outer->GetChildHost(), At(0, 0, 100, 100));
    const std::array items = {before, MakeButton(inner, At(0, 0, 10, 10)), MakeButton(inner, At(0, 0, 10, 10)),
                              MakeButton(outer, At(0, 0, 10, 10))};

    const std::pair<Place, Key> moves[] = {
        {kFirst, Key::Left}, {kLast, Key::Right}, {kFirst, Key::Up}, {kFirst, Key::Down}, {kLast, Key::Tab}};
    const std::pair<uint8_t, std::array<Place, 5>> modes[] = {
        {NAV_MODE_WRAP, {kLast, kFirst, kLast, kLast, kLast}},
        {NAV_MODE_PASS_AT_ENDS, {kBefore, kAfter, kBefore, kLast, kLast}},
        {NAV_MODE_TAB_CYCLE, {kBefore, kAfter, kFirst, kFirst, kFirst}},
        {NAV_MODE_ROW_EXIT_DOWN, {kLast, kFirst, kFirst, kAfter, kLast}},
        {NAV_MODE_ROW_EXIT_UP, {kLast, kFirst, kBefore, kFirst, kLast}},
        {NAV_MODE_ROW_EXIT_UP_DOWN, {kLast, kFirst, kBefore, kAfter, kLast}},
        {NAV_MODE_ROW_CLOSED, {kFirst, kLast, kFirst, kFirst, kLast}},
        {9, {kBefore, kAfter, kFirst, kFirst, kFirst}},
    };
    for (const auto& [mode, results] : modes) {
        Apply(inner, {Property(PROP_NAV_MODE, mode)});
        for (size_t move = 0; move < results.size(); ++move) {
            Focus(items[moves[move].first]);
            Press(moves[move].second);
            EXPECT_EQ(Focused(), items[results[move]]) << "mode " << int(mode) << ", move " << move;
        }
    }
}

TEST_F(PageContainersTest, AnimatedPageWrapsOffersOtherKeysToItsOwnerAndTicksTwice) {
    auto* popup = Make<CAnimatedPageContainer>(page, At(0, 0, 400, 400), {Property(PROP_TIMER_PERIOD, 10)});
    const std::array buttons = {MakeButton(popup, At(0, 0, 10, 10)), MakeButton(popup, At(20, 0, 10, 10))};
    Focus(buttons[1]);
    Press(Key::Right);
    EXPECT_EQ(Focused(), buttons[0]);
    EXPECT_TRUE(popup->OnKeyAction(KEY_ACTION_END));
    EXPECT_EQ(Focused(), buttons[1]);

    Press(Key::Escape);
    EXPECT_EQ(TakeCodes(), Codes{CONTROL_EVENT_CANCELLED});
    Advance(1000);
    EXPECT_EQ(TakeCodes(), Codes(2, CONTROL_EVENT_TIMER));
    EXPECT_FALSE(popup->OnKeyAction(KEY_ACTION_ENTER));
    onEvent = [](CControl*, uint32_t, void* consumed) { *static_cast<uint8_t*>(consumed) = 1; };
    EXPECT_TRUE(popup->OnKeyAction(KEY_ACTION_ENTER));

    // A page without a timer stops nobody else's, and one with timers stops both.
    onEvent = nullptr;
    const uint32_t pageTimer = CTimerTable::Instance().AddViewTimer(Make<CPageContainer>(page, {})->GetView(), 10);
    ASSERT_EQ(pageTimer, 0u);
    page->RemoveChild(Make<CAnimatedPageContainer>(page, {})->GetView());
    page->RemoveChild(popup->GetView());
    TakeCodes();
    Advance(1000);
    EXPECT_EQ(TakeCodes(), Codes{CONTROL_EVENT_TIMER});
}

TEST_F(PageContainersTest, PageSlidesInToItsFirstRestingPlaceAndFadesOut) {
    auto* form = Make<CPageContainer>(page, At(10, 30, 800, 400));
    form->StartTransition();
    Advance(200);
    EXPECT_EQ(PlaceOf(form).left, 10 + 700);
    EXPECT_FALSE(TransitionIdle);

    form->StartTransition();
    Advance(400);
    EXPECT_EQ(PlaceOf(form), At(10, 30, 800, 400));
    EXPECT_TRUE(TransitionIdle);

    form->fadeOut = true;
    form->StartTransition();
    Advance(200);
    EXPECT_EQ(form->GetView()->GetAlpha(), 223);
    form->FinishTransition();
    EXPECT_FALSE(form->GetView()->IsVisible() || form->fadeOut);
    EXPECT_EQ(form->GetView()->GetAlpha(), 255);
}

TEST_F(PageContainersTest, SetupPageChangesTabsFromInsideAFormAndReportsTheFocusedItem) {
    auto* area = Make<CQuorSetupPageContainer>(page, At(0, 0, 400, 400));
    auto* tabList =
        Make<CHorizontalListContainer>(area->GetChildHost(), At(0, 0, 400, 30), {Property(PROP_NO_WRAP, 1)});
    const std::array tabs = {MakeButton(tabList, At(0, 0, 50, 30)), MakeButton(tabList, At(0, 0, 50, 30))};
    auto* forms = Make<CPageContainer>(area->GetChildHost(), At(0, 30, 400, 370),
                                       {Property(PROP_NAV_MODE, NAV_MODE_TRANSPARENT)});
    auto* form = Make<CPageContainer>(forms->GetChildHost(), At(0, 0, 400, 370));
    auto* item = MakeButton(form, At(0, 0, 50, 30));
    std::vector<void*> reported;
    onEvent = [&](CControl*, uint32_t code, void* value) {
        if (code == CONTROL_EVENT_CURRENT_ITEM) reported.push_back(value);
    };

    Focus(item);
    Press(Key::Right);
    EXPECT_EQ(Focused(), item) << "no tab is active yet";
    Focus(tabs[0]);
    Focus(item);
    Press(Key::Left);
    EXPECT_EQ(Focused(), item) << "the tabs do not wrap";
    Press(Key::Right);
    EXPECT_EQ(Focused(), tabs[1]);
    EXPECT_EQ(reported, std::vector<void*>(2, static_cast<CControl*>(item)));
}

}  // namespace
