#include "engine/core/hii_strings.h"
#include "gui/toolkit/controls/clock.h"
#include "gui/toolkit/controls/icon_text.h"
#include "gui/toolkit/controls/value_text_button.h"
#include "resources/string_ids.h"
#include "tests/gui/toolkit/controls/controls_test.h"

namespace {

using TextControlsTest = ControlsTest;

TEST_F(TextControlsTest, TextItemTakesTheHeightOfItsTextButNotLessThanItsMinimum) {
    auto* item =
        Make<CTextItem>(page, At(0, 0, 200, 25), {Property(PROP_AUTO_SIZE_HEIGHT, 1), Property(PROP_MIN_HEIGHT, 40)});
    BindText(item, u"One line");
    EXPECT_EQ(PlaceOf(item).height(), 40);
    BindText(item, u"One\nTwo\nThree");
    EXPECT_EQ(PlaceOf(item).height(), 3 * 18 + 4);

    BindText(item, u"");
    Pass();
    EXPECT_EQ(PlaceOf(item).height(), 0);
    EXPECT_EQ(item->GetTextView()->GetText(), u"");
}

TEST_F(TextControlsTest, TextItemReportsClicksUnlessItIsDisabled) {
    auto* item = Make<CTextItem>(page, At(0, 0, 200, 25), {Property(PROP_TEXT_COLOR_DISABLED, 0xFF727271)});
    ClickAt(5, 5);
    EXPECT_EQ(TakeCodes(), Codes{CONTROL_EVENT_NEXT_FIELD});
    item->SetState(CONTROL_STATE_DISABLED);
    ClickAt(5, 5);
    EXPECT_EQ(TakeCodes(), Codes{});
    EXPECT_EQ(item->GetTextView()->GetView()->GetForeColor(), 0xFF727271);
}

TEST_F(TextControlsTest, ValueTextButtonIsActivatedByEnterAndClickAndLeavesTabToItsAncestors) {
    auto* button = MakeFocusable<CValueTextButton>(page, At(0, 0, 200, 25));
    BindText(button, u"Go");
    Focus(button);
    Press(Key::Enter);
    ClickAt(5, 5);
    EXPECT_EQ(TakeCodes(), (Codes{CONTROL_EVENT_ACTIVATED, CONTROL_EVENT_ACTIVATED}));
    EXPECT_EQ(FocusChainView, button->GetView());
    EXPECT_FALSE(button->OnKeyAction(KEY_ACTION_TAB));
}

TEST_F(TextControlsTest, LabelReportsHoverFocusAndActivationInOrder) {
    MakeFocusable<CLabel>(page, At(0, 0, 100, 25), {Property(PROP_REPORT_HOVER, 1)});
    auto* tab = MakeFocusable<CLabel>(page, At(200, 0, 100, 25), {Property(PROP_ACTIVATE_ON_FOCUS, 1)});
    Events().ActivateFocus();
    ClickAt(5, 5);
    EXPECT_EQ(TakeCodes(), (Codes{CONTROL_EVENT_FOCUSED, CONTROL_EVENT_POINTER_ENTERED, CONTROL_EVENT_POINTER_LEFT,
                                  CONTROL_EVENT_ACTIVATED}));

    // The second is activated by the focus alone.
    Focus(tab);
    EXPECT_EQ(TakeCodes(), (Codes{CONTROL_EVENT_POINTER_LEFT, CONTROL_EVENT_BLURRED, CONTROL_EVENT_ACTIVATED}));
    ClickAt(205, 5);
    EXPECT_EQ(TakeCodes(), Codes{CONTROL_EVENT_POINTER_LEFT});
}

TEST_F(TextControlsTest, LabelMakesRoomForItsIcon) {
    auto* label = Make<CLabel>(page, At(0, 0, 10, 30),
                               {Property(PROP_ICON_LAYOUT, ICON_LAYOUT_BEFORE), Property(PROP_TEXT_BOX_AUTO_SIZE, 1),
                                Property(PROP_ICON_SIZE, 24), Property(PROP_ICON_ID, PICTURE_FAN_STOPPED)});
    const CView* text = label->GetTextView()->GetView();
    for (const char16_t* caption : {u"Hi", u"A much longer caption"}) {
        BindText(label, caption);
        EXPECT_EQ(PlaceOf(label).width(), 24 + text->GetWidth() + 9);
        EXPECT_EQ(text->GetAbsX(), 29);
        EXPECT_EQ(text->GetHeight(), 22);
    }
}

TEST_F(TextControlsTest, LabelLooksSelectedOrDimmedWithoutChangingItsState) {
    auto* label =
        Make<CLabel>(page, At(0, 0, 100, 25),
                     {Property(PROP_BACK_COLOR_FOCUSED, 0xCC1CECFE), Property(PROP_SELECTED_TEXT_COLOR, kAmber),
                      Property(PROP_TEXT_COLOR_DISABLED, 0xFF727271)});
    label->GetView()->SetIsActiveLeaf(true);
    label->OnActiveLeafChanged();
    EXPECT_EQ(label->GetView()->GetBackColor(), 0x141CECFEu);
    EXPECT_EQ(label->GetTextView()->GetView()->GetForeColor(), kAmber);

    label->dimmed = true;
    label->Refresh();
    EXPECT_EQ(label->GetTextView()->GetView()->GetForeColor(), 0xFF727271);
}

TEST_F(TextControlsTest, ControlSurvivesBeingRemovedByItsOwnActivation) {
    onEvent = [&](CControl* control, uint32_t code, void*) {
        if (code == CONTROL_EVENT_ACTIVATED) page->RemoveChild(control->GetView());
    };
    Focus(MakeFocusable<CLabel>(page, At(0, 0, 100, 25)));
    Press(Key::Enter);
    MakeFocusable<CLabel>(page, At(0, 0, 100, 25));
    ClickAt(5, 5);
    EXPECT_EQ(page->GetFirstChild(), nullptr);
}

TEST_F(TextControlsTest, IconTextGoesToItsItemOnF4AndRemovesItOnDeleteOrAClickAtItsEnd) {
    auto* row = MakeFocusable<CIconText>(page, At(0, 0, 300, 24));
    BindText(row, u"Fast Boot");
    Focus(row);
    RecordValues(sizeof(uint32_t));
    for (const Key key : {Key::F4, Key::Enter, Key::Delete}) Press(key);
    ClickAt(277, 10);
    ClickAt(278, 10);
    EXPECT_EQ(TakeValues<uint32_t>(), (std::vector<uint32_t>{3, 0, 0}));
}

TEST_F(TextControlsTest, ClockFollowsTheRealTimeClockOverMidnight) {
    machine.rtc.Set(2024, 2, 29, 23, 59, 58);
    auto* clock = Make<CClock>(page, At(18, 43, 170, 36));
    Advance(100);
    for (const char* text : {"02/29/2024", "23:59", "Thursday"}) EXPECT_TRUE(machine.Shows(text));
    Advance(3000);
    for (const char* text : {"03/01/2024", "00:00", "Friday"}) EXPECT_TRUE(machine.Shows(text));

    ClickAt(100, 60);
    ClickAt(18 + 160, 43 + 9);  // its icon
    EXPECT_EQ(TakeCodes(), (Codes{CONTROL_EVENT_ACTIVATED, CONTROL_EVENT_ACTIVATED}));

    page->RemoveChild(clock->GetView());
    Advance(200);  // its timer has gone with it
}

// It ticks ten times a second, and a main loop that was held up runs the ticks that it missed one after another.
TEST_F(TextControlsTest, ClockReadsTheWeekdayAgainOnlyForANewMinuteOrLanguage) {
    const std::string thursday = sim::ToUtf8(*HiiGetString(gSetupHiiHandle, STR_THURSDAY, u"fr-FR"));
    machine.rtc.Set(2024, 2, 29, 23, 59, 50);
    Make<CClock>(page, At(18, 43, 170, 36));
    const auto reads = [&] { return machine.hii.readsOf[{gSetupHiiHandle, STR_THURSDAY}]; };
    Advance(100);
    const size_t first = reads();
    Advance(5000);
    EXPECT_EQ(reads(), first);
    EXPECT_TRUE(machine.Shows("23:59"));

    const std::string french = "fr-FR";
    machine.nvram.Set(u"PlatformLang", EFI_GLOBAL_VARIABLE, sim::Bytes(french.begin(), french.end() + 1));
    ForgetPlatformLang();
    Advance(100);
    EXPECT_TRUE(machine.Shows(thursday));
    Advance(5000);
    EXPECT_TRUE(machine.Shows("00:00"));
    EXPECT_EQ(reads(), first + 1);
}

}  // namespace
