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
constexpr int32_t kReadingSize = 20;
constexpr int32_t kHeadingHeight = 24;
// The slots and the ports, one under the other.
constexpr int32_t kConnectorY = 36, kConnectorHeight = 26, kConnectorWidth = 337;

Item Heading(EFI_STRING_ID text) {
    return Line(text).With({{PROP_HEIGHT, kHeadingHeight}, FontSize(15), TextColor(kAccentColor)});
}

Item Hint(EFI_STRING_ID text) {
    return Line(text).With({FontSize(12), TextColor(kSoftTextColor), {PROP_TEXT_VALIGN, ALIGN_NEAR}});
}

Item Aspect(EFI_STRING_ID text) { return Line(text).With({FontSize(12), TextColor(kSoftTextColor)}); }

Item BottomLink(EFI_STRING_ID text, ItemHandler onActivate) { return Link(text, onActivate).With(Size(150, 26)); }

// Written into `shown`; the caption, if there is one, stands before the fact. A fact that cannot be read now keeps
// the text it had.
Item Fact(INFO_ID id, EFI_STRING_ID shown, EFI_STRING_ID caption = 0) {
    const auto read = [](GUI_ITEM& fact) {
        const std::optional<std::u16string> text = GetInfoText(static_cast<INFO_ID>(fact.own.tag));
        if (!text) return;
        const auto caption = static_cast<EFI_STRING_ID>(fact.own.number);
        const std::u16string before = caption == 0 ? u"" : SetupText(caption);
        SetItemComputedText(fact, fact.own.stringId, before + *text);
    };
    return Text(shown).Tag(id).Number(caption).OnUpdate(read).With(FontSize(kSmallTextSize));
}

constexpr EFI_STRING_ID kShownSlots[] = {STR_SHOWN_SLOT_1, STR_SHOWN_SLOT_2, STR_SHOWN_SLOT_3, STR_SHOWN_SLOT_4,
                                         STR_SHOWN_SLOT_5, STR_SHOWN_SLOT_6, STR_SHOWN_SLOT_7, STR_SHOWN_SLOT_8};
constexpr EFI_STRING_ID kShownPorts[] = {STR_SHOWN_PORT_1, STR_SHOWN_PORT_2, STR_SHOWN_PORT_3, STR_SHOWN_PORT_4};
static_assert(gBoardInfo.memorySlotCount <= std::size(kShownSlots), "a string for each slot's line");
static_assert(gBoardInfo.sataPortCount <= std::size(kShownPorts), "a string for each port's line");

void AppendConnector(GUI_ITEM& parent, int32_t top, uint32_t index, uint32_t firstKey, EFI_STRING_ID shown,
                     std::u16string_view text) {
    const int32_t y = top + static_cast<int32_t>(index) * kConnectorHeight;
    GUI_ITEM& line =
        AppendItem(parent, Line(), {Box(0, y, kConnectorWidth, kConnectorHeight), FontSize(kSmallTextSize)});
    line.key = firstKey + index;
    SetItemComputedText(line, shown, text);
}

void BuildConnectorLists() {
    for (uint8_t slot = 0; slot < gBoardInfo.memorySlotCount; ++slot) {
        AppendConnector(gEasyModePage[kSlotRow], kConnectorY, slot, kFirstSlot, kShownSlots[slot], GetDimmText(slot));
    }
    // The members of an array are not shown one by one.
    const SETUP_DATA* setup = CachedSetupData();
    if (setup && setup->sataMode == kSataModeRaid) return;
    for (uint32_t port = 0; port < gBoardInfo.sataPortCount; ++port) {
        AppendConnector(gEasyModePage[kPortList], 0, port, kFirstPort, kShownPorts[port], SataPortRecord(port));
    }
}

// The blocks nest as groups. The arrows and Tab (see EnterEasyMode) go from one control to the next through them, and a
// group that is entered again gives the focus back to the control that had it there last.
void BuildEasyModePage() {
    const Properties fact = Size(236, 21);
    const Properties reading = {Size(200, 28), FontSize(kReadingSize)};
    // The titles end well short of the gauge beside them.
    const Properties aspect = Size(78, 16);
    const Properties rule = Size(4, 24);
    const Properties centered = {PROP_TEXT_ALIGN, ALIGN_CENTER};
    gEasyModePage.Build({
        {kRoot, kNoKey, Page().OnTick(EasyModeTick).OnShown(ShowFans), {PROP_NAV_MODE, NAV_MODE_WRAP}},
        {kContent, kRoot, Group(NAV_MODE_WRAP), Box(0, 0, 1024, 768)},
        {kBackground, kContent, Picture(PICTURE_BACKGROUND), Box(0, 0, 1024, 768)},
        {kFramePicture, kContent, Picture(PICTURE_EASY_FRAME), Box(0, 0, 1024, 768)},
        {kLogo, kContent, Picture(PICTURE_LOGO).Unless(gHideLogo), LogoBox()},
        {kTitle, kContent, Picture(PICTURE_EASY_TITLE_STRIP), Box(105, 14, 360, 19)},
        {kVersionLine, kContent, Line(STR_VERSION_LINE), {Box(0, 738, 1024, 26), TextColor(kCaptionColor), centered}},

        // Up and Down go on through the clock and the language, as through every other block.
        {kHeader, kContent, Group(), Box(0, 0, 1024, 90)},
        {kClockBox, kHeader, Group(), Box(18, 43, 170, 36)},
        // The clock raises its time above its middle: a little more height keeps the time inside it.
        {kClock, kClockBox, Clock(OpenDateTimePopup), Box(0, 0, 170, 38)},
        {kHeaderRule, kHeader, Picture(PICTURE_VERTICAL_RULE), Box(196, 54, 4, 24)},
        {kHeaderBar, kHeader, Picture(PICTURE_HEADER_BAR), Box(0, 78, 1024, 1)},
        // In a row of its own, the language would keep Right from going on to the next block.
        {kLanguageLabel,
         kHeader,
         LanguageLabel(),
         {Box(208, 56, 120, 18), FontSize(12), {PROP_TEXT_WIDTH, 120}, {PROP_TEXT_BOX_AUTO_SIZE, false}}},

        {kInformation, kContent, Group(), Box(0, 78, 726, 128)},
        {kFacts, kInformation, Group(), Box(18, 0, 280, 127)},
        {kInformationTitle, kFacts, Heading(STR_INFORMATION), Box(0, 8, 236, kHeadingHeight)},
        {kModelText, kFacts, Fact(INFO_MODEL_AND_VERSION, STR_SHOWN_MODEL), {At(0, 36), fact}},
        {kCpuNameText, kFacts, Fact(INFO_CPU_NAME, STR_SHOWN_CPU_NAME), {At(0, 57), fact}},
        {kCpuSpeedText, kFacts, Fact(INFO_CPU_CLOCK, STR_SHOWN_CPU_SPEED, STR_SPEED_CAPTION), {At(0, 78), fact}},
        {kMemoryText, kFacts, Fact(INFO_MEMORY_SUMMARY, STR_SHOWN_MEMORY, STR_MEMORY_CAPTION), {At(0, 99), fact}},
        {kTemperatureRow, kInformation, Group(), Box(258, 0, 200, 127)},
        {kTemperatureTitle, kTemperatureRow, Heading(STR_CPU_TEMPERATURE), Box(0, 8, 200, kHeadingHeight)},
        {kNoKey, kTemperatureRow, Picture(PICTURE_TEMPERATURE_GRID), Box(0, 40, 200, 80)},
        {kTemperatureGraph, kTemperatureRow, TemperatureGraph(), Box(0, 40, 200, 80)},
        {kCpuTemperature, kTemperatureRow, Reading(), {At(100, 50), Size(96, 28), FontSize(kReadingSize)}},
        {kReadingsRow, kInformation, Group(), Box(508, 0, 218, 127)},
        {kVoltageTitle, kReadingsRow, Heading(STR_CPU_VOLTAGE), Box(0, 8, 210, kHeadingHeight)},
        {kCoreVoltage, kReadingsRow, Reading(), {At(0, 32), reading}},
        {kBoardTemperatureTitle, kReadingsRow, Heading(STR_BOARD_TEMPERATURE), Box(0, 66, 210, kHeadingHeight)},
        {kBoardTemperature, kReadingsRow, Reading(), {At(0, 92), reading}},

        {kDevices, kContent, Group(), Box(0, 207, 726, 229)},
        {kSlotRow, kDevices, Group(), Box(18, 0, 353, 188)},
        {kDramTitle, kSlotRow, Heading(STR_DRAM_STATUS), Box(0, 8, kConnectorWidth, kHeadingHeight)},
        {kPortRow, kDevices, Group(), Box(371, 0, 355, 229)},
        {kSataTitle, kPortRow, Heading(STR_SATA_INFORMATION), Box(0, 8, kConnectorWidth, kHeadingHeight)},
        {kPortList, kPortRow, Group(),
         Box(0, kConnectorY, kConnectorWidth, static_cast<int32_t>(kSataPortCount) * kConnectorHeight)},
        {kProfileRow, kDevices, Group(), Box(18, 157, 358, 50)},
        {kProfileTitle, kProfileRow, Heading(STR_MEMORY_PROFILE), Box(0, 0, 337, kHeadingHeight)},
        {kProfileChoice, kProfileRow, MemoryProfileChoice(), {Box(0, 25, 93, 25), FontSize(12), {PROP_TEXT_X, 6}}},
        {kProfileText,
         kProfileRow,
         Line(),
         {Box(103, 25, 255, 25), FontSize(kSmallTextSize), TextColor(kSoftTextColor)}},

        {kFans, kContent, Group(), Box(0, 437, 726, 246)},
        {kFanTitle, kFans, Heading(STR_FAN_PROFILE), Box(18, 4, 337, kHeadingHeight)},
        {kFanList, kFans, VerticalList(), Box(18, 36, 358, kFanListHeight)},
        {kCpuFanTitle, kFans, Heading(STR_CPU_FAN), Box(371, 4, 270, kHeadingHeight)},
        {kFanGrid, kFans, Picture(PICTURE_FAN_GRID), Box(371, 29, 270, 169)},
        {kFanGraph, kFans, FanGraph(), Box(371, 29, 270, 169)},
        {kFanControl, kFans, Button(STR_FAN_CONTROL_BUTTON, OpenFanPage).Tooltip(STR_FAN_TIP), Box(386, 201, 135, 33)},

        {kRightColumn, kContent, Group(), Box(727, 78, 297, 608)},
        {kTuningBlock, kRightColumn, Group(), Box(0, 0, 297, kTuningBlockHeight)},
        {kTuningTitle, kTuningBlock, Heading(STR_SYSTEM_TUNING), Box(13, 7, 275, kHeadingHeight)},
        {kTuningHint, kTuningBlock, Hint(STR_SYSTEM_TUNING_HINT), Box(13, 29, 275, 50)},
        {kQuietTitle, kTuningBlock, Aspect(STR_QUIET), {At(14, 80), aspect}},
        {kPerformanceTitle, kTuningBlock, Aspect(STR_PERFORMANCE), {At(14, 102), aspect}},
        {kEnergySavingTitle, kTuningBlock, Aspect(STR_ENERGY_SAVING), {At(14, 124), aspect}},
        {kTuningLevels, kTuningBlock, TuningPicture(), Box(11, 94, 50, 50)},
        {kTuningGauge, kTuningBlock, TuningPicture(), Box(100, 87, 90, 80)},
        {kTuningPrevious, kTuningBlock, Arrow(PICTURE_PREVIOUS, PICTURE_PREVIOUS_HOVERED, OnTuningPrevious),
         Box(55, 176, 25, 25)},
        {kTuningName, kTuningBlock, TuningName(), Box(80, 174, 130, 28)},
        {kTuningNext, kTuningBlock, Arrow(PICTURE_NEXT, PICTURE_NEXT_HOVERED, SelectNextTuningMode),
         Box(210, 176, 25, 25)},
        {kTuningRule, kTuningBlock, Picture(PICTURE_HORIZONTAL_RULE), Box(0, kTuningBlockHeight - 1, 297, 1)},

        {kBootBlock, kRightColumn, Group(), Box(0, kBootBlockY, 297, kBootBlockHeight)},
        {kBootTitle, kBootBlock, Heading(STR_BOOT_PRIORITY), Box(9, 8, 180, kHeadingHeight)},
        {kBootHint, kBootBlock, Hint(STR_BOOT_PRIORITY_HINT), Box(9, 31, 180, 34)},
        {kSwitchAll, kBootBlock, Button(STR_SWITCH_ALL, OnSwitchAllLabel), {Box(192, 15, 89, 33), FontSize(12)}},
        {kBootList, kBootBlock, BootPriorityList(), Box(13, 66, 271, kBootListHeight)},

        {kBootMenuBlock, kRightColumn, Group(), Box(0, 541, 297, 66)},
        {kBootMenuRule, kBootMenuBlock, Picture(PICTURE_BOOT_MENU_RULE), Box(0, 0, 297, 1)},
        {kBootMenu, kBootMenuBlock, Card(OpenBootMenuPage).String(STR_BOOT_MENU_BUTTON), Box(13, 6, 271, 59)},

        {kButtonBar, kContent, Flow(), {Box(0, 708, 1024, 29), {PROP_ROW_MODE, ROW_MODE_RIGHT_ALIGNED}}},
        {kDefaults, kButtonBar, BottomLink(STR_DEFAULTS_LINK, OptimizedDefaultsHotKey)},
        {kNoKey, kButtonBar, Picture(PICTURE_VERTICAL_RULE), rule},
        {kSaveExit, kButtonBar, BottomLink(STR_SAVE_AND_EXIT_LINK, SaveExitHotKey)},
        {kNoKey, kButtonBar, Picture(PICTURE_VERTICAL_RULE), rule},
        {kAdvancedMode, kButtonBar, BottomLink(STR_ADVANCED_MODE_LINK, LeaveEasyModeToAdvanced)},
        {kNoKey, kButtonBar, Picture(PICTURE_VERTICAL_RULE), rule},
        {kFaq, kButtonBar, FaqLabel(FAQ_CARD_EASY).With(Size(150, 26))},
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
    BuildFaqPopup(FAQ_CARD_EASY);
    BuildConnectorLists();
    BuildEasyFanRows();
}

void EnterEasyMode() {
    CreateItemWidgets(gEasyModePage.Root());
    ForEachItem(gEasyModePage.Root(), [](GUI_ITEM& item) {
        if (item.layoutType == LAYOUT_PAGE_CONTAINER) static_cast<CPageContainer*>(item.widget)->tabMovesAsDown = true;
    });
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
