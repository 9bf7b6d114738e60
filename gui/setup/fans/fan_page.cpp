#include "gui/setup/fans/fan_page.h"

#include "gui/setup/advanced/frame.h"
#include "gui/setup/easy/easy_mode.h"
#include "gui/setup/fans/fan_chart.h"
#include "gui/setup/fans/fan_curves.h"
#include "gui/setup/theme.h"
#include "gui/toolkit/controls/image_button.h"
#include "platform/runtime/services.h"
#include "resources/string_ids.h"

namespace {

enum : uint32_t {
    kRoot = 1,
    kFanList,
    kFirstFanLabel,
    kFanName = kFirstFanLabel + kFanCount,
    kDriveSwitch,
    kChartArea,
    kFirstChart,
    kBottom = kFirstChart + kFanCount,
    kSlider,
    kFanOffSwitch,
    kFanOffText,
    kButtons,
    kUndo,
    kApply,
    kFirstProfileLabel,  // one for each FAN_PROFILE
};

struct FanRecord {
    FAN_GROUP group;
    EFI_STRING_ID name;
};

constexpr FanRecord kFans[kFanCount] = {{FAN_GROUP_CPU, STR_FAN_NAME_CPU}, {FAN_GROUP_CHASSIS, STR_FAN_NAME_CHASSIS}};

GUI_PAGE gFanPage;
size_t gCurrentFan;

CFanCurveChart& ChartOf(size_t fan) { return *static_cast<CFanCurveChart*>(gFanPage[kFirstChart + fan].widget); }
CFanCurveChart& Chart() { return ChartOf(gCurrentFan); }
FAN_GROUP CurrentGroup() { return kFans[gCurrentFan].group; }
bool IsManual() { return Chart().mode == FAN_PROFILE_MANUAL; }

CONTROL_STATE EnabledIf(bool enabled) { return enabled ? CONTROL_STATE_NORMAL : CONTROL_STATE_DISABLED; }

// A profile label acts when it gets the focus, so this also stores and programs the profile.
void FocusProfileLabel() { FocusItem(gFanPage[kFirstProfileLabel + Chart().mode]); }

void EnableFanButtons(bool enabled) {
    for (const uint32_t key : {kUndo, kApply}) SetItemState(gFanPage[key], EnabledIf(enabled));
}

void UpdateFanButtons() { EnableFanButtons(HasUnappliedEdits(Chart())); }

void UpdateFanOffSwitch() {
    static_cast<CImageButton*>(gFanPage[kFanOffSwitch].widget)->on = Chart().fanOff;
    const CONTROL_STATE state = Chart().curves.offersFanOff ? EnabledIf(IsManual()) : CONTROL_STATE_HIDDEN;
    for (const uint32_t key : {kFanOffSwitch, kFanOffText}) SetItemState(gFanPage[key], state);
}

void ShowDriveVariantRow() {
    const int32_t variant = Chart().driveVariant;
    SetItemNumber(gFanPage[kDriveSwitch], variant == FAN_VARIANT_PWM);
    SetItemState(gFanPage[kDriveSwitch],
                 variant == FAN_VARIANT_AUTOMATIC ? CONTROL_STATE_HIDDEN : CONTROL_STATE_NORMAL);
}

// While the list has the focus it is not settled which fan the controls are about to change.
void SetFanControlsDisabled(GUI_ITEM&, bool disabled) {
    const auto dim = [disabled](GUI_ITEM& item) {
        item.widget->dimmed = disabled;
        item.widget->Refresh();
        item.view->SetHitTestable(!disabled);
    };
    for (const uint32_t key : {kDriveSwitch, kFanOffSwitch}) dim(gFanPage[key]);
    for (const auto& label : gFanPage[kSlider].children) {
        if (label->focusable) dim(*label);
    }
    DimFanCharts(gFanPage[kChartArea], disabled);
    if (Chart().curves.offersFanOff) SetItemState(gFanPage[kFanOffText], EnabledIf(IsManual() && !disabled));
    disabled ? EnableFanButtons(false) : UpdateFanButtons();
}

void SaveCurrentFan() {
    const CFanCurveChart& chart = Chart();
    SaveFanCurve(CurrentGroup(), chart.mode, ManualCurveOf(chart), chart.driveVariant, chart.fanOff);
}

void ShowFan(size_t shown) {
    gCurrentFan = shown;
    for (size_t fan = 0; fan < kFanCount; ++fan) {
        SetItemState(gFanPage[kFirstChart + fan], fan == shown ? CONTROL_STATE_NORMAL : CONTROL_STATE_HIDDEN);
        CControl& label = *gFanPage[kFirstFanLabel + fan].widget;
        label.textColors[LOOK_NORMAL] = fan == shown ? kAccentColor : kTextColor;
        label.frameColors[LOOK_NORMAL] = fan == shown ? kAccentColor : kFieldFrameColor;
        label.Refresh();
    }
    SetItemString(gFanPage[kFanName], kFans[shown].name);
    ShowDriveVariantRow();
    FocusProfileLabel();
}

void LoadCharts() {
    LoadFanCurveSets();
    for (size_t fan = 0; fan < kFanCount; ++fan) {
        const FAN_CURVE_SET& set = CurrentFanCurveSet(kFans[fan].group);
        CFanCurveChart& chart = ChartOf(fan);
        chart.driveVariant = SelectedFanVariant(kFans[fan].group);
        chart.fanOff = set.fanOff != 0;
        chart.SetMode(set.profile);
        ShowCurveSet(chart, set);
    }
}

void OnFanLabel(GUI_ITEM& label) { ShowFan(label.key - kFirstFanLabel); }

void OnProfileLabel(GUI_ITEM& label) {
    CFanCurveChart& chart = Chart();
    chart.SetMode(static_cast<int32_t>(label.key - kFirstProfileLabel));
    if (IsManual()) ShowCurveSet(chart, GetFanCurveSet(CurrentGroup(), chart.driveVariant));
    UpdateFanOffSwitch();
    UpdateFanButtons();
    SaveCurrentFan();
}

void OnFanApply() {
    SaveCurrentFan();
    FocusProfileLabel();
}

// Coming back to the manual profile shows its stored points.
void OnFanUndo() {
    Chart().fanOff = Chart().curves.fanOff != 0;
    FocusProfileLabel();
}

void OnDriveVariantToggle(GUI_ITEM& driveSwitch) {
    CFanCurveChart& chart = Chart();
    chart.driveVariant = driveSwitch.own.number != 0 ? FAN_VARIANT_PWM : FAN_VARIANT_DC;
    if (chart.driveVariant == FAN_VARIANT_PWM) chart.fanOff = false;
    ShowCurveSet(chart, GetFanCurveSet(CurrentGroup(), chart.driveVariant));
    OnFanApply();
}

void OnFanOffToggle() {
    Chart().fanOff = !Chart().fanOff;
    Chart().GetView()->Invalidate();
    UpdateFanOffSwitch();
    UpdateFanButtons();
}

void OnOptimizeAll() {
    InstallProtocol<void>(nullptr, nullptr, FanTuningNotifyProtocolGuid);
    LoadCharts();
    ShowFan(gCurrentFan);
}

// The page beneath may show the very settings that were changed here.
void OnFanExit() {
    UpdateItemTexts(gCurrentPage->Root());
    ReturnToCurrentPage();
}

Item OptimizeAllLabel() {
    return IconLink(PICTURE_OPTIMIZE, STR_FAN_OPTIMIZE_ALL, OnOptimizeAll)
        .With({FontSize(16),
               {PROP_FOCUS_ICON_ID, PICTURE_OPTIMIZE_HOVERED},
               {PROP_HOVER_ICON_ID, PICTURE_OPTIMIZE_HOVERED},
               {PROP_FOCUS_HOVER_ICON_ID, PICTURE_OPTIMIZE_HOVERED}});
}

Item FanLabel(size_t fan) {
    return Button(kFans[fan].name, OnFanLabel).OnFocus(SetFanControlsDisabled).With(Size(176, 40));
}

Item ProfileLabel(EFI_STRING_ID text) {
    return Link(text, OnProfileLabel)
        .With({Size(116, 50),
               {PROP_ACTIVATE_ON_FOCUS, true},
               {PROP_TEXT_VALIGN, ALIGN_FAR},
               {PROP_SELECTED_TEXT_COLOR, kAccentColor},
               {PROP_IMAGE_ID, PICTURE_PROFILE_STOP},
               {PROP_HOVER_IMAGE_ID, PICTURE_PROFILE_STOP_HOVERED},
               {PROP_FOCUS_IMAGE_ID, PICTURE_PROFILE_KNOB},
               {PROP_FOCUS_HOVER_IMAGE_ID, PICTURE_PROFILE_KNOB}});
}

// An image button takes its pictures for "on" from the two hovered looks.
Item FanOffSwitch() {
    return Item(LAYOUT_IMAGE_BUTTON)
        .OnActivate(OnFanOffToggle)
        .With({Size(18, 18),
               {PROP_IMAGE_ID, PICTURE_TICK_BOX_OFF},
               {PROP_FOCUS_IMAGE_ID, PICTURE_TICK_BOX_OFF_HOVERED},
               {PROP_HOVER_IMAGE_ID, PICTURE_TICK_BOX_ON},
               {PROP_FOCUS_HOVER_IMAGE_ID, PICTURE_TICK_BOX_ON_HOVERED}});
}

void BuildFanPage() {
    const Properties button = Size(150, 35);
    gFanPage.Build({
        {kRoot, kNoKey, Popup().OnEscape(OnFanExit)},
        {kNoKey, kRoot, Dimmer()},
        {kNoKey, kRoot, Band(79, 622)},
        {kNoKey, kRoot, Title(STR_FAN_PAGE_TITLE), {At(110, 96), Width(804)}},
        {kNoKey, kRoot, Text(STR_FAN_PAGE_HINT), {At(110, 125), Width(804), TextColor(kSoftTextColor)}},

        {kFanList, kRoot, Group(), Box(110, 196, 176, 332)},
        {kNoKey, kFanList, OptimizeAllLabel(), At(0, 0)},
        {kFirstFanLabel, kFanList, FanLabel(0), At(0, 37)},
        {kFirstFanLabel + 1, kFanList, FanLabel(1), At(0, 87)},
        {kNoKey, kRoot, Item(LAYOUT_IMAGE), {Box(306, 196, 1, 483), BackColor(kLineColor)}},

        {kFanName, kRoot, Line(), {Box(328, 196, 380, 26), FontSize(16), TextColor(kAccentColor)}},
        {kDriveSwitch,
         kRoot,
         Switch().OnActivate(OnDriveVariantToggle),
         {At(726, 197), {PROP_LEGEND_MODE, LEGEND_PWM_DC}}},
        {kChartArea, kRoot, FanChartArea(), At(328, 233)},

        {kBottom, kRoot, Group(NAV_MODE_WRAP), Box(328, 546, 586, 140)},
        {kSlider, kBottom, Group(NAV_MODE_ROW_EXIT_DOWN), {Box(3, 0, 580, 50), {PROP_TRACK_ACTIVE_LEAF, true}}},
        {kNoKey, kSlider, Picture(PICTURE_PROFILE_TRACK), Box(58, 11, 464, 4)},
        {kFirstProfileLabel + uint32_t{FAN_PROFILE_STANDARD}, kSlider, ProfileLabel(STR_FAN_STANDARD), At(0, 0)},
        {kFirstProfileLabel + uint32_t{FAN_PROFILE_SILENT}, kSlider, ProfileLabel(STR_FAN_SILENT), At(116, 0)},
        {kFirstProfileLabel + uint32_t{FAN_PROFILE_TURBO}, kSlider, ProfileLabel(STR_FAN_TURBO), At(232, 0)},
        {kFirstProfileLabel + uint32_t{FAN_PROFILE_FULL_SPEED}, kSlider, ProfileLabel(STR_FAN_FULL_SPEED), At(348, 0)},
        {kFirstProfileLabel + uint32_t{FAN_PROFILE_MANUAL}, kSlider, ProfileLabel(STR_FAN_MANUAL), At(464, 0)},
        {kFanOffSwitch, kBottom, FanOffSwitch(), At(0, 65)},
        {kFanOffText, kBottom, Line(STR_FAN_OFF), Box(28, 63, 400, 22)},
        {kButtons, kBottom, Group(NAV_MODE_ROW_EXIT_UP), Box(0, 98, 586, 35)},
        {kUndo, kButtons, Button(STR_FAN_UNDO, OnFanUndo), {At(0, 0), button}},
        {kApply, kButtons, Button(STR_FAN_APPLY, OnFanApply), {At(274, 0), button}},
        {kNoKey, kButtons, Button(STR_EXIT_WITH_ESC, OnFanExit), {At(436, 0), button}},
    });
    for (size_t fan = 0; fan < kFanCount; ++fan) {
        AppendFanChart(gFanPage[kChartArea], UpdateFanButtons).key = kFirstChart + fan;
    }
}

}  // namespace

void OpenFanPage() {
    BuildFanPage();
    ShowPage(gFanPage, &gFanPage[kFirstFanLabel]);
    LoadCharts();
    ShowFan(0);
}

void FanHotKey() {
    if (gShownPage == &gAdvancedFrame || gShownPage == &gEasyModePage) OpenFanPage();
}
