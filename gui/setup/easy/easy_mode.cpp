#include "gui/setup/easy/easy_mode.h"

#include "engine/core/hii_strings.h"
#include "gui/setup/advanced/faq_popup.h"
#include "gui/setup/advanced/frame.h"
#include "gui/setup/easy/boot_priority.h"
#include "gui/setup/easy/easy_keys.h"
#include "gui/setup/easy/live_readings.h"
#include "gui/setup/easy/memory_profile.h"
#include "gui/setup/easy/tuning_choice.h"
#include "gui/setup/fans/fan_curves.h"
#include "gui/setup/fans/fan_page.h"
#include "gui/setup/forms/question_events.h"
#include "gui/setup/info/board_info.h"
#include "gui/setup/info/sata_ports.h"
#include "gui/setup/popups/boot_menu_popup.h"
#include "gui/setup/popups/date_time_popup.h"
#include "gui/setup/popups/language_popup.h"
#include "gui/setup/session/hot_keys.h"
#include "gui/setup/session/setup_pages.h"
#include "gui/setup/theme.h"
#include "gui/toolkit/containers/page_container.h"
#include "resources/string_ids.h"

GUI_PAGE gEasyModePage;

using namespace easy;

namespace {

constexpr int32_t kSmallTextSize = 13;
constexpr int32_t kConnectorHeight = 26;

Item Heading(EFI_STRING_ID text) { return Line(text).With({{PROP_HEIGHT, 24}, FontSize(15), TextColor(kAccentColor)}); }

Item Hint(EFI_STRING_ID text) {
    return Line(text).With({FontSize(12), TextColor(kSoftTextColor), {PROP_TEXT_VALIGN, ALIGN_NEAR}});
}

// The string, if there is one, stands before the fact.
Item Fact(INFO_ID id, EFI_STRING_ID caption = 0) {
    const auto read = [](GUI_ITEM& fact) {
        const std::u16string before = fact.own.stringId == 0 ? u"" : SetupText(fact.own.stringId);
        fact.own.text = before + GetInfoText(static_cast<INFO_ID>(fact.own.tag)).value_or(u"");
    };
    return Text(caption).Tag(id).OnUpdate(read).With({Width(260), FontSize(kSmallTextSize)});
}

void AppendConnector(GUI_ITEM& list, std::u16string text) {
    const int32_t y = static_cast<int32_t>(list.children.size()) * kConnectorHeight;
    AppendItem(list, Line(), {Box(0, y, 337, kConnectorHeight), FontSize(kSmallTextSize)}).own.text = std::move(text);
}

void BuildConnectorLists() {
    for (uint8_t slot = 0; slot < gBoardInfo.memorySlotCount; ++slot) {
        AppendConnector(gEasyModePage[kSlotList], GetDimmText(slot));
    }
    // The members of an array are not shown one by one.
    const SETUP_DATA* setup = CachedSetupData();
    if (setup && setup->sataMode == kSataModeRaid) return;
    for (size_t port = 0; port < gBoardInfo.sataPortCount; ++port) {
        AppendConnector(gEasyModePage[kPortList], SataPortRecord(port));
    }
}

// No group holds more than one control: the focus returns to where it left a group, and would skip the others.
void BuildEasyModePage() {
    const Properties bottomLink = Size(200, 26);
    const Properties rule = Size(4, 24);
    const Properties aspect = {Size(112, 26), FontSize(12), TextColor(kSoftTextColor)};
    const Properties centered = {PROP_TEXT_ALIGN, ALIGN_CENTER};
    gEasyModePage.Build({
        {kRoot, kNoKey, Page().OnTick(EasyModeTick).OnShown(ShowFans), {PROP_NAV_MODE, NAV_MODE_WRAP}},
        {kNoKey, kRoot, Picture(PICTURE_BACKGROUND), Box(0, 0, 1024, 768)},
        {kNoKey, kRoot, Picture(PICTURE_EASY_FRAME), Box(0, 0, 1024, 768)},
        {kNoKey, kRoot, Picture(PICTURE_LOGO).Unless(gHideLogo), Box(19, 15, 67, 14)},
        {kNoKey, kRoot, Picture(PICTURE_TITLE_STRIP), Box(105, 14, 360, 19)},
        {kNoKey, kRoot, Line(STR_VERSION_LINE), {Box(0, 738, 1024, 26), TextColor(kCaptionColor), centered}},

        {kNoKey, kRoot, Clock(OpenDateTimePopup), At(18, 41)},
        {kNoKey, kRoot, Picture(PICTURE_VERTICAL_RULE), {At(196, 46), rule}},
        {kNoKey, kRoot, LanguageLabel(), At(208, 46)},

        {kInformation, kRoot, Group(), Box(0, 79, 726, 138)},
        {kNoKey, kInformation, Heading(STR_INFORMATION), {At(18, 10), Width(260)}},
        {kFacts, kInformation, Flow(), {Box(18, 37, 262, 100), {PROP_LAYOUT_SPACING, 0}}},
        {kNoKey, kFacts, Fact(INFO_MODEL_AND_VERSION)},
        {kNoKey, kFacts, Fact(INFO_CPU_NAME)},
        {kNoKey, kFacts, Fact(INFO_CPU_CLOCK, STR_SPEED_CAPTION)},
        {kNoKey, kFacts, Fact(INFO_MEMORY_SUMMARY, STR_MEMORY_CAPTION)},
        {kNoKey, kInformation, Heading(STR_CPU_TEMPERATURE), {At(284, 10), Width(210)}},
        {kNoKey, kInformation, Picture(PICTURE_TEMPERATURE_GRID), Box(284, 42, 200, 80)},
        {kTemperatureGraph, kInformation, TemperatureGraph(), Box(284, 42, 200, 80)},
        {kCpuTemperature, kInformation, Reading(), {Box(292, 46, 100, 28), FontSize(20)}},
        {kNoKey, kInformation, Heading(STR_CPU_VOLTAGE), {At(502, 10), Width(222)}},
        {kCoreVoltage, kInformation, Reading(), {Box(502, 36, 200, 28), FontSize(20)}},
        {kNoKey, kInformation, Heading(STR_BOARD_TEMPERATURE), {At(502, 72), Width(222)}},
        {kBoardTemperature, kInformation, Reading(), {Box(502, 98, 200, 28), FontSize(20)}},

        {kDevices, kRoot, Group(), Box(0, 218, 726, 219)},
        {kNoKey, kDevices, Heading(STR_DRAM_STATUS), {At(18, 10), Width(337)}},
        {kSlotList, kDevices, Group(), Box(18, 38, 337, 104)},
        {kNoKey, kDevices, Heading(STR_SATA_INFORMATION), {At(381, 10), Width(337)}},
        {kPortList, kDevices, Group(), Box(381, 38, 337, 170)},
        {kNoKey, kDevices, Heading(STR_MEMORY_PROFILE), {At(18, 144), Width(337)}},
        {kProfileChoice, kDevices, MemoryProfileChoice(), {Box(15, 172, 140, 30), FontSize(kSmallTextSize)}},
        {kProfileText, kDevices, Line(), {Box(164, 172, 196, 30), FontSize(kSmallTextSize), TextColor(kSoftTextColor)}},

        {kFans, kRoot, Group(), Box(0, 438, 726, 263)},
        {kNoKey, kFans, Heading(STR_FAN_PROFILE), {At(18, 10), Width(337)}},
        {kFanList, kFans, Group(), Box(18, 44, 337, 200)},
        {kNoKey, kFans, Heading(STR_CPU_FAN), {At(381, 10), Width(327)}},
        {kNoKey, kFans, Picture(PICTURE_FAN_GRID), Box(381, 38, 327, 169)},
        {kFanGraph, kFans, FanGraph(), Box(413, 44, 287, 145)},
        {kNoKey, kFans, Button(STR_FAN_CONTROL_BUTTON, OpenFanPage).Tooltip(STR_FAN_TIP), Box(413, 215, 287, 33)},

        {kTuningBlock, kRoot, Group(), Box(727, 79, 297, 228)},
        {kNoKey, kTuningBlock, Heading(STR_SYSTEM_TUNING), {At(13, 10), Width(271)}},
        {kNoKey, kTuningBlock, Hint(STR_SYSTEM_TUNING_HINT), Box(13, 36, 271, 48)},
        {kNoKey, kTuningBlock, Line(STR_QUIET), {At(13, 88), aspect}},
        {kNoKey, kTuningBlock, Line(STR_PERFORMANCE), {At(13, 114), aspect}},
        {kNoKey, kTuningBlock, Line(STR_ENERGY_SAVING), {At(13, 140), aspect}},
        {kTuningLevels, kTuningBlock, TuningPicture(), Box(128, 88, 56, 78)},
        {kTuningGauge, kTuningBlock, TuningPicture(), IconBox(194, 86, 90, 80)},
        {kNoKey, kTuningBlock, Arrow(PICTURE_PREVIOUS, PICTURE_PREVIOUS_HOVERED, OnTuningPrevious), At(13, 181)},
        {kTuningName, kTuningBlock, TuningName(), Box(47, 181, 203, 30)},
        {kNoKey, kTuningBlock, Arrow(PICTURE_NEXT, PICTURE_NEXT_HOVERED, SelectNextTuningMode), At(254, 181)},
        {kNoKey, kTuningBlock, Picture(PICTURE_HORIZONTAL_RULE), Box(0, 227, 297, 1)},

        {kBootHeader, kRoot, Group(), Box(727, 307, 297, 72)},
        {kNoKey, kBootHeader, Heading(STR_BOOT_PRIORITY), {At(13, 12), Width(166)}},
        {kNoKey, kBootHeader, Button(STR_SWITCH_ALL, OnSwitchAllLabel), {Box(182, 10, 102, 28), FontSize(12)}},
        {kNoKey, kBootHeader, Hint(STR_BOOT_PRIORITY_HINT), Box(13, 42, 271, 30)},
        {kBootList, kRoot, BootPriorityList(), Box(740, 379, 271, 250)},
        {kNoKey, kRoot, Button(STR_BOOT_MENU_BUTTON, OpenBootMenuPage), Box(740, 650, 271, 38)},

        {kBottomRow, kRoot, Flow(), {Box(0, 708, 1024, 29), {PROP_ROW_MODE, ROW_MODE_RIGHT_ALIGNED}}},
        {kNoKey, kBottomRow, Link(STR_DEFAULTS_LINK, OptimizedDefaultsHotKey), bottomLink},
        {kNoKey, kBottomRow, Picture(PICTURE_VERTICAL_RULE), rule},
        {kNoKey, kBottomRow, Link(STR_SAVE_AND_EXIT_LINK, SaveExitHotKey), bottomLink},
        {kNoKey, kBottomRow, Picture(PICTURE_VERTICAL_RULE), rule},
        {kNoKey, kBottomRow, Link(STR_ADVANCED_MODE_LINK, LeaveEasyModeToAdvanced), bottomLink},
        {kNoKey, kBottomRow, Picture(PICTURE_VERTICAL_RULE), rule},
        {kNoKey, kBottomRow, FaqLabel(), bottomLink},
    });
}

void LoadChoices(bool withoutProfile) {
    BuildBootPriorityList();
    ShowMemoryProfileText(withoutProfile);
    LoadPendingTuningMode();
    LoadFanCurveSets();
}

}  // namespace

void InitEasyMode() {
    BuildEasyModePage();
    BuildConnectorLists();
    BuildEasyFanRows();
}

void EnterEasyMode() {
    CreateItemWidgets(gEasyModePage.Root());
    static_cast<CPageContainer*>(gEasyModePage.Root().widget)->keepsTab = true;
    LoadChoices(false);
    StartLiveReadings();
    UpdateItemTexts(gEasyModePage.Root());
    SwitchToPage(gEasyModePage);
}

void LeaveEasyModeToAdvanced() {
    UpdateFanIndicators(false);
    StoreEasyModeChoices();
    SwitchToPage(gAdvancedFrame);
    RefreshCurrentForm();
}

void StoreEasyModeChoices() {
    if (gCurrentPage != &gEasyModePage) return;
    StoreBootPriorityOrder();
    StorePendingTuningMode();
}

void ShowEasyModeDefaults() {
    if (gCurrentPage == &gEasyModePage) LoadChoices(true);
}
