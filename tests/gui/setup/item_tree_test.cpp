// The item tree beneath every page: its properties as the widgets get them, its searches, and the way a page's
// pictures are scaled to the screen.
#include <algorithm>

#include "engine/core/hii_strings.h"
#include "engine/core/opcodes.h"
#include "gui/setup/easy/easy_keys.h"
#include "gui/setup/easy/easy_mode.h"
#include "gui/setup/easy/front_popups.h"
#include "gui/setup/forms/form_pages.h"
#include "gui/setup/forms/question_values.h"
#include "gui/setup/info/board_info.h"
#include "gui/setup/items/item_events.h"
#include "gui/setup/items/page_display.h"
#include "gui/setup/items/page_table.h"
#include "gui/setup/popups/popup_list.h"
#include "gui/toolkit/application.h"
#include "gui/toolkit/containers/page_container.h"
#include "gui/toolkit/properties.h"
#include "platform/uefi/private/form_ids.h"
#include "platform/uefi/private/picture_ids.h"
#include "resources/string_ids.h"
#include "tests/gui/setup/easy_test.h"
#include "tests/gui/setup/page_boxes.h"

namespace {

class ItemTreeTest : public EasyTest {};

struct ScaledCase {
    float scaleX, scaleY;
    uint32_t id;
    int32_t value;
    int32_t scaled;
};

TEST_F(ItemTreeTest, PropertiesAreScaledByTheirAxisAndCutToTheirWidth) {
    constexpr ScaledCase kCases[] = {
        {1.0f, 1.0f, PROP_WIDTH, 512, 512},
        {1920.0f / 1024, 1080.0f / 768, PROP_WIDTH, 512, 960},
        {1920.0f / 1024, 1080.0f / 768, PROP_HEIGHT, 340, 478},  // 478.125 truncated
        {1280.0f / 1024, 1.0f, PROP_X, -10, -12},                // toward zero
        {1920.0f / 1024, 1080.0f / 768, PROP_FONT_SIZE, 20, 28},
        {1920.0f / 1024, 1080.0f / 768, PROP_CHART_ORIGIN_Y, 100, 187},  // along x, as the chart wants it
        {1920.0f / 1024, 1080.0f / 768, PROP_FORE_COLOR, 0x7FFFFFFF, 0x7FFFFFFF},
    };
    machine.Call([&] {
        for (const ScaledCase& each : kCases) {
            gGuiScaleX = each.scaleX;
            gGuiScaleY = each.scaleY;
            const std::vector<PROPERTY_NODE> list = Properties(static_cast<PROPERTY_ID>(each.id), each.value).Scaled();
            ASSERT_EQ(list.size(), 1u);
            EXPECT_EQ(list[0].I32(), each.scaled) << each.id << " at " << each.scaleX;
        }
        gGuiScaleX = gGuiScaleY = 1.0f;
    });
}

TEST_F(ItemTreeTest, PropertyThatNoWidgetReadsIsLeftOutAndAFlagKeepsItsByte) {
    machine.Call([] {
        constexpr uint32_t kUnlisted[] = {300, 307, 600 + 100, 2000};
        Properties group{PROP_DRAW_FILL, 0x101};
        for (const uint32_t id : kUnlisted) group.Append({static_cast<PROPERTY_ID>(id), 7});
        const std::vector<PROPERTY_NODE> list = group.Scaled();
        ASSERT_EQ(list.size(), 1u) << list.size();
        EXPECT_EQ(list[0].id, PROP_DRAW_FILL);
        EXPECT_EQ(list[0].length, 1u);
        EXPECT_EQ(list[0].U32(), 1u);
    });
}

// A picture's box is scaled as every other box; the picture fills it.
TEST_F(ItemTreeTest, PictureBoxesAreScaledAsTheTableSaysOnEachScreen) {
    for (const sim::Point screen : {sim::Point{1024, 768}, sim::Point{1920, 1080}}) {
        SCOPED_TRACE(testing::Message() << screen.x << " x " << screen.y);
        UseScreen(machine, screen);
        EnterEasyMode();
        machine.Settle();
        constexpr PlacedBox kPictures[] = {{0xB05F, 100, 87, 90, 80}, {0xB84E, 0, 0, 52, 52}};
        ExpectShownPageBoxes(machine, kPictures);
        machine.Call([] {
            size_t grips = 0;
            ForEachItem(gEasyModePage.Root(), [&grips](const GUI_ITEM& item) {
                const bool isGrip = std::ranges::any_of(item.properties, [](const PROPERTY_NODE& property) {
                    return property.id == PROP_IMAGE_ID && property.U16() == PICTURE_GRIP;
                });
                if (!isGrip || !item.view) return;
                ++grips;
                EXPECT_EQ(item.view->GetWidth(), ScaleX(12));
                EXPECT_EQ(item.view->GetHeight(), ScaleY(18));
            });
            EXPECT_GT(grips, 0u);
            ShowBootOrderPopup();
        });
        machine.Settle();
        constexpr PlacedBox kClose[] = {{0x34, 40, 80, 48, 48}};
        ExpectShownPageBoxes(machine, kClose);
        machine.PowerOff();
    }
}

}  // namespace

namespace {

class ItemEventsTest : public SetupTest {
protected:
    ItemEventsTest() { EnterSetup(); }

    // The value item of the open form's row with that prompt.
    static GUI_ITEM* ValueItem(std::u16string_view prompt) {
        return FindItem(gCurrentPage->Root(), [prompt](const GUI_ITEM& item) {
            return item.kind == ITEM_KIND_VALUE && item.parent && item.parent->control &&
                   GetPromptText(*item.parent->control) == prompt;
        });
    }

    static void Report(GUI_ITEM& item, uint32_t code) {
        CONTROL_EVENT event{code};
        OnItemEvent(reinterpret_cast<uint64_t>(&item), &event, nullptr);
    }
};

// A driver's popup list over a form ends with Esc on any of its questions, as though nothing had been chosen.
TEST_F(ItemEventsTest, CancelOnAQuestionEndsThePopupListOverTheForm) {
    std::optional<size_t> chosen = 0;
    machine.Start([&] { chosen = RunPopupList(u"Pick one", u"", {u"First", u"Second"}); });
    ASSERT_TRUE(machine.Shows("Pick one"));
    machine.Call([] {
        GUI_ITEM* value = ValueItem(u"System Language");
        ASSERT_NE(value, nullptr);
        Report(*value, CONTROL_EVENT_CANCELLED);
    });
    machine.Settle();
    EXPECT_TRUE(machine.Finished());
    EXPECT_EQ(chosen, std::nullopt);
    EXPECT_FALSE(machine.Shows("Pick one"));
}

// Without a popup list it changes nothing: the form stays, and so does what is typed into it.
TEST_F(ItemEventsTest, CancelOnAQuestionWithoutAPopupListLeavesTheForm) {
    machine.Call([] {
        GUI_PAGE* before = gShownPage;
        Report(*ValueItem(u"System Language"), CONTROL_EVENT_CANCELLED);
        EXPECT_EQ(gShownPage, before);
    });
    EXPECT_TRUE(machine.Shows("System Language"));
}

// An open drop-down holds only the rows that follow their drivers and the live values: the clock runs on.
TEST_F(ItemEventsTest, ClockRunsOnWhileADropDownIsOpen) {
    Toggle("System Language");
    machine.rtc.Set(2024, 2, 29, 23, 59, 58);
    machine.RunFor(4s);
    EXPECT_FALSE(TransitionIdle) << "the drop-down is open";
    EXPECT_EQ(ValueOf("System Date"), "03/01/2024");
    machine.Press(Key::Escape);
}

}  // namespace

namespace {

using SpecialPromptTest = ItemEventsTest;

std::vector<std::string> PromptsOfExpandedRows(std::string_view language) {
    std::vector<std::string> prompts;
    ForEachItem(gCurrentPage->Root(), [&](const GUI_ITEM& row) {
        if (row.kind != ITEM_KIND_QUESTION_ROW || row.controlCopy.empty()) return;
        const uint16_t token = GetPromptToken(row.control->question);
        std::u16string text;
        if (!EFI_ERROR(GetHiiStringBestLanguage(row.control->hiiHandle, token, language, text))) {
            prompts.push_back(sim::ToUtf8(text));
        }
    });
    return prompts;
}

// What reads a row's question, a favourite or a search as well as the form, finds the row's own prompt in it.
TEST_F(SpecialPromptTest, ExpandedRowsCarryTheirPromptsInEveryLanguage) {
    Open({"Boot"});
    machine.Call([] {
        for (const std::string_view language : {"en-US", "fr-FR"}) {
            const std::vector<std::string> prompts = PromptsOfExpandedRows(language);
            EXPECT_TRUE(std::ranges::count(prompts, "Boot Option #1") == 1 || language != "en-US") << language;
            EXPECT_EQ(
                std::ranges::count_if(prompts, [](const std::string& text) { return text.find('%') != text.npos; }), 0)
                << language;
        }
    });
}

}  // namespace

namespace {

TEST_F(ItemTreeTest, SearchByIdGoesBelowTheRootAndRemovalKeepsTheOrder) {
    machine.Call([] {
        enum : uint32_t { kRoot = 1, kFirst, kSecond, kThird };
        std::unique_ptr<GUI_ITEM> root = BuildItemTree({
            {kRoot, kNoKey, Item(LAYOUT_NO_WIDGET)},
            {kFirst, kRoot, Item(LAYOUT_NO_WIDGET)},
            {kSecond, kRoot, Item(LAYOUT_NO_WIDGET)},
            {kThird, kSecond, Item(LAYOUT_NO_WIDGET)},
        });
        EXPECT_EQ(FindNodeById(*root, kRoot), nullptr);
        EXPECT_EQ(FindItemByKey(*root, kRoot), root.get());
        EXPECT_EQ(FindNodeById(*root, kThird)->parent->key, kSecond);
        RemoveChildNode(*FindNodeById(*root, kFirst));
        EXPECT_EQ(root->children.front()->key, kSecond);
        FreeItemTree(std::move(root));
        ReleaseRemovedItems();
    });
}

// A click on a prompt hands the focus to the field after it.
TEST_F(ItemEventsTest, NextFieldOfAPromptIsTheControlAfterIt) {
    machine.Call([] {
        GUI_ITEM* value = ValueItem(u"System Language");
        GUI_ITEM& prompt = *value->parent->children.front();
        ASSERT_EQ(prompt.kind, ITEM_KIND_PROMPT);
        Report(prompt, CONTROL_EVENT_NEXT_FIELD);
        EXPECT_TRUE(HasFocusWithin(*value));
    });
}

}  // namespace

namespace {

// The texts that the pages compute stand in strings of the setup's own, in every language, and are shown by them.
std::vector<std::string> ComputedTextsShownByTheirStrings(GUI_ITEM& root, EFI_STRING_ID first, EFI_STRING_ID last) {
    std::vector<std::string> texts;
    ForEachItem(root, [&](const GUI_ITEM& item) {
        if (item.own.stringId < first || item.own.stringId > last) return;
        EXPECT_FALSE(item.own.text.has_value());
        std::u16string english, french;
        EXPECT_EQ(GetHiiStringBestLanguage(gSetupHiiHandle, item.own.stringId, "en-US", english), EFI_SUCCESS);
        EXPECT_EQ(GetHiiStringBestLanguage(gSetupHiiHandle, item.own.stringId, "fr-FR", french), EFI_SUCCESS);
        EXPECT_EQ(english, french);
        texts.push_back(sim::ToUtf8(english));
    });
    return texts;
}

TEST_F(ItemTreeTest, ReadingsAndFactsAreShownThroughStringsOfTheirOwn) {
    readings = {{Sensor::Rail3V3, 3312}};
    EnterSetup();
    machine.RunFor(3s);
    machine.Call([] {
        const std::vector<std::string> monitor =
            ComputedTextsShownByTheirStrings(gCurrentPage->Root(), STR_SHOWN_MONITOR_1, STR_SHOWN_MONITOR_11);
        EXPECT_EQ(monitor.size(), 11u);
        EXPECT_TRUE(std::ranges::count(monitor, "3.312 V") == 1) << testing::PrintToString(monitor);
    });
    machine.Press(Key::F7);
    machine.Settle();
    machine.Call([] {
        const std::vector<std::string> facts =
            ComputedTextsShownByTheirStrings(gEasyModePage.Root(), STR_SHOWN_MODEL, STR_SHOWN_MEMORY);
        ASSERT_EQ(facts.size(), 4u);
        EXPECT_TRUE(facts[3].starts_with("Memory: ")) << facts[3];
    });
}

// The easy page's readings as they rotate, its slot and port lines and the memory profile's text.
TEST_F(ItemTreeTest, EasyPagesComputedTextsAreShownThroughStringsOfTheirOwn) {
    EnterEasyMode();
    machine.RunFor(3s);  // a round of the rotating readings
    machine.Call([] {
        const std::vector<std::string> texts =
            ComputedTextsShownByTheirStrings(gEasyModePage.Root(), STR_SHOWN_CPU_TEMPERATURE, STR_SHOWN_MEMORY_PROFILE);
        const auto shown = [&](std::string_view part) {
            return std::ranges::count_if(texts,
                                         [&](const std::string& text) { return text.find(part) != std::string::npos; });
        };
        // Both temperatures, the voltage, both fans, the slots and the ports; the profile is off, and says so in
        // a string of every language's own.
        EXPECT_EQ(texts.size(), 3u + 2u + 2u + 4u) << testing::PrintToString(texts);
        EXPECT_EQ(shown(" V"), 1);
        EXPECT_EQ(shown("DIMM_"), 2);
        EXPECT_EQ(shown("SATA6G_"), 4);
    });

    machine.Click({64, 398});  // the memory profile's choice
    machine.Click("Profile#2");
    machine.Call([] {
        EXPECT_EQ(ComputedTextsShownByTheirStrings(gEasyModePage[easy::kProfileText], STR_SHOWN_MEMORY_PROFILE,
                                                   STR_SHOWN_MEMORY_PROFILE),
                  std::vector<std::string>{"DDR4-3600 18-22-22-44 1.40V"});
    });
}

}  // namespace

namespace {

TEST_F(ItemTreeTest, PlainViewStandsOutsideTheViewTreeAtTheScreensSize) {
    EnterSetup();
    machine.Call([] {
        enum : uint32_t { kPlain = 1, kLabel };
        std::unique_ptr<GUI_ITEM> root =
            BuildItemTree({{kPlain, kNoKey, Item(LAYOUT_PLAIN_VIEW)}, {kLabel, kPlain, Item(LAYOUT_LABEL)}});
        CreateItemWidgets(*root);
        ASSERT_NE(root->view, nullptr);
        EXPECT_EQ(root->view->GetParent(), nullptr);
        EXPECT_EQ(root->view->GetWidth(), static_cast<int32_t>(gScreenWidth));
        EXPECT_EQ(root->view->GetHeight(), static_cast<int32_t>(gScreenHeight));
        EXPECT_EQ(root->children.front()->view->GetParent(), root->view);
        FreeItemTree(std::move(root));
        ReleaseRemovedItems();
    });
}

}  // namespace

namespace {

TEST_F(ItemEventsTest, PageOfAFormIsFoundInItsOwnFormSetOnly) {
    machine.Call([] {
        const PAGE_INFO* main = FindPageByFormRef(kFormMain, SetupFormSetGuid);
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->formId, kFormMain);
        EXPECT_EQ(FindPageByKey(kFormMain), main);
        EXPECT_EQ(FindPageByFormRef(kFormMain, "0A1B2C3D-0000-4000-8000-000000000001"_guid), nullptr);
    });
}

}  // namespace
