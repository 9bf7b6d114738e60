#include "gui/setup/advanced/frame.h"

#include "engine/core/graphical_setup.h"
#include "gui/setup/advanced/faq_popup.h"
#include "gui/setup/advanced/hardware_monitor.h"
#include "gui/setup/advanced/tabs.h"
#include "gui/setup/easy/easy_mode.h"
#include "gui/setup/fans/fan_page.h"
#include "gui/setup/favourites/favourites.h"
#include "gui/setup/forms/form_navigation.h"
#include "gui/setup/forms/form_pages.h"
#include "gui/setup/forms/special_rows.h"
#include "gui/setup/forms/timed_refresh.h"
#include "gui/setup/items/item_events.h"
#include "gui/setup/popups/change_log.h"
#include "gui/setup/popups/date_time_popup.h"
#include "gui/setup/popups/language_popup.h"
#include "gui/setup/session/hot_keys.h"
#include "gui/setup/session/setup_pages.h"
#include "gui/setup/theme.h"
#include "platform/runtime/phase_trace.h"
#include "platform/uefi/private/form_ids.h"
#include "resources/string_ids.h"

GUI_PAGE gAdvancedFrame;

namespace {

// The keys of the frame's table.
enum : uint32_t {
    kRoot = 0x7000,
    kContent = 0x7001,
    kBackground = 0x7002,
    kFramePicture = 0x7003,
    kLogo = 0x7004,
    kTitle = 0x7005,
    kVersionLine = 0x7006,

    kHeader = 0x7007,
    kClockBox = 0x7008,
    kClock = 0x7009,
    kHeaderRule = 0x700A,
    kHeaderBar = 0x700B,
    kHeaderLinks = 0x700C,
    kHotKeysLink = 0x700D,
    kPinsetLink = 0x700F,
    kLanguageLink = 0x7012,
    kFanLink = 0x7013,

    kFormArea = 0x7017,
    kTabs = 0x7018,
    kForms = 0x701A,
    kHelpIcon = 0x701E,
    kHelp = 0x701F,

    kMonitor = 0x7020,

    kBottomRow = 0x7028,
    kFirstBottomRule = 0x7029,
    kSecondBottomRule = 0x702A,
    kLastModified = 0x702B,
    kEasyModeLink = 0x702D,
    kFaqLink = 0x702E,
};

constexpr uint8_t kMonitorTicks = 2;

constexpr uint16_t kTabForms[] = {kFormMain,    kFormTuning, kFormAdvanced, kFormFavourites,
                                  kFormMonitor, kFormBoot,   kFormTools,    kFormExit};

void OnEscape() { HasFocusWithin(FormPageContainer()) ? EscapeFromForm() : EscapeHotKey(); }

void OnSecond() {
    GUI_ITEM* form = CurrentFormPage();
    if (form && IsTimedRefreshAllowed()) RefreshTimedRows(*form);
}

// The row that had the focus may have been hidden or greyed out by what a popup did.
void OnShown() {
    if (!HasFocusWithin(FormPageContainer())) FocusCurrentForm();
}

void BuildAdvancedFrame() {
    const Properties bottomLink = Size(150, 26);
    const Properties rule = Size(4, 24);
    // As wide as its icon and text: the links' texts are longer in some languages than the width that is planned.
    const Properties headerLink = {PROP_HEIGHT, 18};
    gAdvancedFrame.Build({
        {kRoot, kNoKey, Page().OnEscape(OnEscape).OnTick(OnSecond).OnShown(OnShown)},
        {kContent, kRoot, Group(), Box(0, 0, 1024, 768)},
        {kBackground, kContent, Picture(PICTURE_BACKGROUND), Box(0, 0, 1024, 768)},
        {kFramePicture, kContent, Picture(PICTURE_ADVANCED_FRAME), Box(0, 0, 1024, 768)},
        {kLogo, kContent, Picture(PICTURE_LOGO).Unless(gHideLogo), LogoBox()},
        {kTitle, kContent, Picture(PICTURE_TITLE_STRIP), Box(105, 14, 360, 19)},
        {kVersionLine,
         kContent,
         Line(STR_VERSION_LINE),
         {Box(0, 738, 1024, 26), FontSize(14), TextColor(kCaptionColor), {PROP_TEXT_ALIGN, ALIGN_CENTER}}},

        {kHeader, kRoot, Group(NAV_MODE_ROW_EXIT_DOWN), Box(0, 0, 1024, 75)},
        {kClockBox, kHeader, Group(), Box(18, 43, 170, 36)},
        // The clock raises its time above its middle: a little more height keeps the time inside it.
        {kClock, kClockBox, Clock(OpenDateTimePopup), Box(0, 0, 170, 38)},
        {kHeaderRule, kHeader, Picture(PICTURE_VERTICAL_RULE), Box(196, 46, 4, 24)},
        // On the background's own line under the header.
        {kHeaderBar, kHeader, Picture(PICTURE_HEADER_BAR), Box(0, 78, 1024, 1)},
        {kHeaderLinks, kHeader, HorizontalList(22), {Box(208, 46, 816, 20), {PROP_NO_WRAP, true}}},
        {kLanguageLink, kHeaderLinks, LanguageLabel(), headerLink},
        {kPinsetLink, kHeaderLinks, PinsetLink(), headerLink},
        {kFanLink, kHeaderLinks, IconLink(PICTURE_FAN_CONTROL, STR_FAN_CONTROL_LINK, OpenFanPage).Tooltip(STR_FAN_TIP),
         headerLink},
        {kHotKeysLink, kHeaderLinks,
         IconLink(PICTURE_HOT_KEYS, STR_HOT_KEYS, GeneralHelpHotKey).Tooltip(STR_HOT_KEYS_TIP), headerLink},

        {kFormArea, kRoot, Item(LAYOUT_SETUP_PAGE), {Box(0, 81, 1024, 607), {PROP_NAV_MODE, NAV_MODE_WRAP}}},
        {kTabs,
         kFormArea,
         HorizontalList(30),
         {Box(44, 0, 749, 29), {PROP_ACTIVATE_FOCUSED_ITEM, true}, {PROP_TRACK_ACTIVE_LEAF, true}}},
        {kForms, kFormArea, Group(NAV_MODE_TRANSPARENT), {Box(0, 30, 837, 466), {PROP_CLIP_CHILDREN, true}}},
        {kHelpIcon, kFormArea, Picture(PICTURE_HELP), Box(11, 518, 26, 26)},
        // Down to the bottom of the form area.
        {kHelp,
         kFormArea,
         Line(),
         {Box(50, 514, 777, 93), FontSize(13), TextColor(kSoftTextColor), {PROP_TEXT_VALIGN, ALIGN_NEAR}}},

        {kBottomRow, kRoot, Flow(), {Box(0, 708, 1024, 29), {PROP_ROW_MODE, ROW_MODE_RIGHT_ALIGNED}}},
        {kLastModified, kBottomRow, Link(STR_LAST_MODIFIED_LINK, OnLastModifiedLabel), bottomLink},
        {kFirstBottomRule, kBottomRow, Picture(PICTURE_VERTICAL_RULE), rule},
        {kEasyModeLink, kBottomRow, Link(STR_EASY_MODE_LINK, EnterEasyMode), bottomLink},
        {kSecondBottomRule, kBottomRow, Picture(PICTURE_VERTICAL_RULE), rule},
        {kFaqLink, kBottomRow, FaqLabel(FAQ_CARD_FRAME), bottomLink},

        {kMonitor,
         kRoot,
         Group().OnTick(HardwareMonitorTick),
         {Box(844, 80, 180, 608), {PROP_TIMER_PERIOD, kMonitorTicks}}},
    });
    gAdvancedFrame.remembersFocus = false;
}

}  // namespace

void InitAdvancedMode() {
    SetFavouritesNavigation(false);
    ForgetDynamicPagesParent();
    {
        const TracedPhase phase("frame's items");
        BuildAdvancedFrame();
        BuildTopBarTabs();
        BuildHardwareMonitor(gAdvancedFrame[kMonitor]);
    }
    const TracedPhase phase("form pages' rows");
    for (const uint16_t formId : kTabForms) {
        if (const PAGE_INFO* page = FindPageByKey(formId)) BuildFormPages(page->pageIndex, page->pageIndex + 1);
    }
}

GUI_ITEM& FormPageContainer() { return gAdvancedFrame[kForms]; }

GUI_ITEM& TabList() { return gAdvancedFrame[kTabs]; }

void SetHelpText(std::u16string_view text) {
    if (!gAdvancedFrame.IsBuilt()) return;
    GUI_ITEM& help = gAdvancedFrame[kHelp];
    // Rows that share a help text leave the box as it is.
    if (help.own.text != text) SetItemText(help, text);
}

void SwitchEasyAdvancedHotKey() {
    if (gShownPage == &gAdvancedFrame) {
        EnterEasyMode();
    } else if (gShownPage == &gEasyModePage) {
        LeaveEasyModeToAdvanced();
    }
}
