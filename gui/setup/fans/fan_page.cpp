/*
 * Builds the fan page and ties its controls to the charts, one for each fan. The charts hold the
 * state being edited (profile, points, drive and fan-off), and the handlers reach it through
 * Chart(), which follows gCurrentFan. A profile label acts on focus, so giving it the focus runs
 * OnProfileLabel and, through SaveCurrentFan, stores and programs the fan. Moving a point or
 * ticking fan-off changes only the chart at first, and Apply stores it. On opening, the page must
 * be built and the charts loaded before a fan is shown, because showing a fan already saves it.
 */
#include "gui/setup/fans/fan_page.h"

#include "gui/setup/advanced/frame.h"
#include "gui/setup/easy/easy_mode.h"
#include "gui/setup/easy/live_readings.h"
#include "gui/setup/fans/fan_chart.h"
#include "gui/setup/fans/fan_curves.h"
#include "gui/setup/theme.h"
#include "gui/toolkit/controls/image_button.h"
#include "platform/runtime/services.h"
#include "resources/string_ids.h"

namespace {

// The page's keys; the rows made at run time have keys of their own.
enum : uint32_t {
    kRoot = 0xA000,
    kChartFrame = 0xA003,
    kDimmedChartFrame = 0xA004,
    kLeftColumn = 0xA005,
    kFanList = 0xA006,
    kOptimizeAll = 0xA007,
    kOptimizeRule = 0xA008,
    kDivider = 0xA00A,
    kDriveRow = 0xA00B,
    kDriveSwitch = 0xA00C,
    kChartArea = 0xA00D,
    kBottom = 0xA00E,
    kSlider = 0xA00F,
    kTrack = 0xA010,
    kStandardLabel = 0xA011,
    kSilentLabel = 0xA012,
    kTurboLabel = 0xA013,
    kFullSpeedLabel = 0xA014,
    kManualLabel = 0xA015,
    kFanOffSwitch = 0xA016,
    kFanOffText = 0xA017,
    kButtons = 0xA018,
    kUndo = 0xA019,
    kApply = 0xA01A,
    kExit = 0xA01C,
    // The fan's number is added to this key and to kFirstChart: fan 1 has the label 0xA80A and the
    // chart 0xE001. OnFanLabel subtracts the base again, so the labels' keys must stay
    // consecutive.
    kFirstFanLabel = 0xA809,
    kFirstChart = 0xE000,
};

// Where the page's items stand on a screen of 1024 x 768, each within its parent.
constexpr int32_t kBandY = 94, kBandHeight = 610;
constexpr PageBox kChartFrameBox{304, 233, 546, 289};
constexpr PageBox kTitleBox{130, 100, 200, 0};  // as high as their lines
constexpr PageBox kHintBox{130, 125, 761, 0};
constexpr int32_t kTitleSize = 18, kHintSize = 16, kSmallTextSize = 14;
constexpr PageBox kLeftColumnBox{133, 239, 128, 332};
constexpr PageBox kOptimizeAllBox{0, 0, kLeftColumnBox.width, 30};
constexpr PageBox kOptimizeRuleBox{0, 35, kLeftColumnBox.width, 10};
constexpr PageBox kFanListBox{0, 45, kLeftColumnBox.width, 332};
constexpr int32_t kFanLabelHeight = 40;
constexpr PageBox kDividerBox{269, 230, 4, 390};
constexpr PageBox kDriveRowBox{331, 197, 496, 37};
constexpr PageBox kDriveSwitchBox{303, 8, 188, 25};
constexpr PageBox kChartAreaBox{325, 244, 515, 266};
constexpr PageBox kBottomBox{285, 555, 739, 149};
constexpr PageBox kSliderBox{4, 4, 700, 85};
constexpr PageBox kTrackBox{39, 17, 341, 15};
// The profile labels, from Standard to Manual, stand in a row on the slider.
constexpr int32_t kProfileLabelX[] = {0, 83, 168, 253, 338};
constexpr int32_t kProfileLabelY = 11, kProfileLabelWidth = 80, kProfileLabelHeight = 47;
constexpr PageBox kFanOffSwitchBox{476, 36, 18, 18};
constexpr PageBox kFanOffTextBox{504, 36, 120, 0};
constexpr PageBox kButtonsBox{4, 85, 711, 64};
constexpr PageBox kUndoBox{14, 19, 130, 35};
constexpr PageBox kApplyBox{338, 19, 130, 35};
constexpr PageBox kExitBox{476, 19, 130, 35};

// Where the plot of the charts begins on the page: the chart area and the chart's margin.
constexpr int32_t kPlotX = kChartAreaBox.x + kFanChartMargin;
constexpr int32_t kPlotY = kChartAreaBox.y + kFanChartMargin;

struct FanRecord {
    FAN_GROUP group;
    EFI_STRING_ID name;
};

// The position in this table is the fan number used by gCurrentFan and by the keys of labels and
// charts. Whatever stands first is the fan shown when the page opens.
constexpr FanRecord kFans[kFanCount] = {{FAN_GROUP_CPU, STR_FAN_NAME_CPU}, {FAN_GROUP_CHASSIS, STR_FAN_NAME_CHASSIS}};

// The label of each FAN_PROFILE, by its number.
constexpr uint32_t kProfileLabels[] = {kStandardLabel, kSilentLabel, kTurboLabel, kManualLabel, kFullSpeedLabel};
// This catches a profile added without a label, but not two labels in the wrong order. Manual is
// number 3 and full speed number 4, although the slider shows them the other way round.
static_assert(std::size(kProfileLabels) == FAN_PROFILE_FULL_SPEED + 1);

GUI_PAGE gFanPage;
// Index into kFans, changed in ShowFan only. It keeps its value after the page is closed, so until
// ShowFan(0) runs on the next opening, Chart() means the fan shown last.
size_t gCurrentFan;

// Works only after BuildFanPage has appended the charts. The cast relies on the keys from
// kFirstChart on being given to nothing but fan charts.
CFanCurveChart& ChartOf(size_t fan) { return *static_cast<CFanCurveChart*>(gFanPage[kFirstChart + fan].widget); }
CFanCurveChart& Chart() { return ChartOf(gCurrentFan); }
FAN_GROUP CurrentGroup() { return kFans[gCurrentFan].group; }
bool IsManual() { return Chart().mode == FAN_PROFILE_MANUAL; }

CONTROL_STATE EnabledIf(bool enabled) { return enabled ? CONTROL_STATE_NORMAL : CONTROL_STATE_DISABLED; }

// A profile label acts when it gets the focus, so this also stores and programs the profile.
void FocusProfileLabel() {
    // A negative mode would turn into a huge number here, so the single comparison below rejects
    // values at both ends. The focus then stays where it is and nothing is saved.
    const auto profile = static_cast<size_t>(Chart().mode);
    if (profile < std::size(kProfileLabels)) FocusItem(gFanPage[kProfileLabels[profile]]);
}

// Exit is left out on purpose of use: it stays available while the other two are greyed.
void EnableFanButtons(bool enabled) {
    for (const uint32_t key : {kUndo, kApply}) SetItemState(gFanPage[key], EnabledIf(enabled));
}

// BuildFanPage also hands this to each chart as its callback, so the buttons can follow edits made
// in the chart itself.
void UpdateFanButtons() { EnableFanButtons(HasUnappliedEdits(Chart())); }

void UpdateFanOffSwitch() {
    static_cast<CImageButton*>(gFanPage[kFanOffSwitch].widget)->on = Chart().fanOff;
    // Two conditions are combined: a curve set that does not offer fan-off hides the switch and
    // its text, and one that does still greys them outside the manual profile.
    const CONTROL_STATE state = Chart().curves.offersFanOff ? EnabledIf(IsManual()) : CONTROL_STATE_HIDDEN;
    for (const uint32_t key : {kFanOffSwitch, kFanOffText}) SetItemState(gFanPage[key], state);
}

// A fan whose drive the board chooses has no switch.
void ShowDriveVariantRow() {
    const int32_t variant = Chart().driveVariant;
    // The switch holds 1 for PWM and 0 for DC; OnDriveVariantToggle reads the number back in the
    // same sense.
    SetItemNumber(gFanPage[kDriveSwitch], variant == FAN_VARIANT_PWM);
    const CONTROL_STATE state = variant == FAN_VARIANT_AUTOMATIC ? CONTROL_STATE_HIDDEN : CONTROL_STATE_NORMAL;
    for (const uint32_t key : {kDriveRow, kDriveSwitch}) SetItemState(gFanPage[key], state);
}

// The dimmed frame stands for charts that the controls do not act on yet.
void ShowChartFrame(bool first) {
    SetItemState(gFanPage[kChartFrame], first ? CONTROL_STATE_NORMAL : CONTROL_STATE_HIDDEN);
    SetItemState(gFanPage[kDimmedChartFrame], first ? CONTROL_STATE_HIDDEN : CONTROL_STATE_NORMAL);
}

// While the list has the focus it is not settled which fan the controls are about to change.
void SetFanControlsDisabled(GUI_ITEM&, bool disabled) {
    // Sets the widget's dimmed flag rather than the item's state, so a state chosen elsewhere,
    // such as a hidden fan-off switch, survives the dimming and is there again afterwards. Hit
    // testing is turned off as well, so that the mouse cannot reach a dimmed control.
    const auto dim = [disabled](GUI_ITEM& item) {
        item.widget->dimmed = disabled;
        item.widget->Refresh();
        item.view->SetHitTestable(!disabled);
    };
    for (const uint32_t key : {kDriveSwitch, kFanOffSwitch}) dim(gFanPage[key]);
    for (const auto& label : gFanPage[kSlider].children) {
        if (label->focusable) dim(*label);
    }
    ShowChartFrame(!disabled);
    DimFanCharts(gFanPage[kChartArea], disabled);
    if (Chart().curves.offersFanOff) SetItemState(gFanPage[kFanOffText], EnabledIf(IsManual() && !disabled));
    // This has to come before Apply is enabled below: UpdateFanButtons sets Undo and Apply
    // together and would grey Apply again when the chart has no unapplied edits.
    disabled ? EnableFanButtons(false) : UpdateFanButtons();
    // Leaving the list offers to apply what the chart shows, whichever fan that is.
    if (!disabled) SetItemState(gFanPage[kApply], CONTROL_STATE_NORMAL);
}

// The easy page beneath shows the curve that is stored.
void SaveCurrentFan() {
    const CFanCurveChart& chart = Chart();
    // The chart's points and fan-off flag are passed for every profile, but SaveFanCurve uses them
    // only for the manual one. Choosing Silent, for instance, leaves the stored manual points
    // alone.
    SaveFanCurve(CurrentGroup(), chart.mode, ManualCurveOf(chart), chart.driveVariant, chart.fanOff);
    RefreshEasyFans();
}

void ShowFan(size_t shown) {
    // Set before anything else, since the drive row and the profile label below are looked up
    // through Chart().
    gCurrentFan = shown;
    for (size_t fan = 0; fan < kFanCount; ++fan) {
        SetItemState(gFanPage[kFirstChart + fan], fan == shown ? CONTROL_STATE_NORMAL : CONTROL_STATE_HIDDEN);
        CControl& label = *gFanPage[kFirstFanLabel + fan].widget;
        label.textColors[LOOK_NORMAL] = fan == shown ? kAccentColor : kTextColor;
        label.frameColors[LOOK_NORMAL] = fan == shown ? kAccentColor : kFieldFrameColor;
        label.Refresh();
    }
    ShowDriveVariantRow();
    // Comes last because it does more than move the focus: the label acts on it, and
    // OnProfileLabel then updates the fan-off switch and the buttons and saves the shown fan.
    FocusProfileLabel();
}

// Overwrites the state of every chart with the current sets, so edits that were not applied are
// lost for all fans, not just the one shown.
void LoadCharts() {
    LoadFanCurveSets();
    for (size_t fan = 0; fan < kFanCount; ++fan) {
        const FAN_CURVE_SET& set = CurrentFanCurveSet(kFans[fan].group);
        CFanCurveChart& chart = ChartOf(fan);
        chart.driveVariant = set.driveVariant;
        chart.fanOff = set.fanOff != 0;
        chart.SetMode(set.profile);
        ShowCurveSet(chart, set);
    }
}

// The list's focus only dims the controls; it takes an activation to get here and change the fan.
void OnFanLabel(GUI_ITEM& label) { ShowFan(label.key - kFirstFanLabel); }

void OnProfileLabel(GUI_ITEM& label) {
    CFanCurveChart& chart = Chart();
    chart.SetMode(static_cast<int32_t>(label.own.tag));
    // The manual points are read again from the stored set, which drops unapplied moves of points.
    // Undo relies on this, and it must happen before SaveCurrentFan below, which would otherwise
    // store those moves. The other profiles have no points of the user's to bring back.
    if (IsManual()) ShowCurveSet(chart, GetFanCurveSet(CurrentGroup(), chart.driveVariant));
    UpdateFanOffSwitch();
    UpdateFanButtons();
    SaveCurrentFan();
}

void OnFanApply() {
    // Saving must come before the focus moves. In the manual profile OnProfileLabel loads the
    // stored points into the chart, so with the order reversed the edits would be gone before they
    // were saved.
    SaveCurrentFan();
    FocusProfileLabel();
}

// Coming back to the manual profile shows its stored points.
void OnFanUndo() {
    // The flag is put back here from the set that the chart was last given; the points follow when
    // the focus reaches the manual label.
    Chart().fanOff = Chart().curves.fanOff != 0;
    FocusProfileLabel();
}

void OnDriveVariantToggle(GUI_ITEM& driveSwitch) {
    CFanCurveChart& chart = Chart();
    chart.driveVariant = driveSwitch.own.number != 0 ? FAN_VARIANT_PWM : FAN_VARIANT_DC;
    // Fan-off is not kept for a PWM drive, so a tick made under DC is cleared before the save.
    if (chart.driveVariant == FAN_VARIANT_PWM) chart.fanOff = false;
    // The chart must take over the new drive's set before OnFanApply saves. Otherwise the points
    // belonging to the old drive would be stored for the new one. The change of drive is thus
    // saved at once and does not wait for Apply.
    ShowCurveSet(chart, GetFanCurveSet(CurrentGroup(), chart.driveVariant));
    OnFanApply();
}

void OnFanOffToggle() {
    Chart().fanOff = !Chart().fanOff;
    // The flag is a plain field of the chart, and setting it draws nothing, so the chart is told
    // to repaint. Nothing is stored yet; the buttons below show that there is something to apply.
    Chart().GetView()->Invalidate();
    UpdateFanOffSwitch();
    UpdateFanButtons();
}

void OnOptimizeAll() {
    // The protocol has no interface: installing it is itself the signal, which UEFI passes on to
    // whoever registered for this GUID. The charts are read again only after that, so that they
    // show any new values.
    InstallProtocol<void>(nullptr, nullptr, FanTuningNotifyProtocolGuid);
    LoadCharts();
    RefreshEasyFans();
    ShowFan(gCurrentFan);
}

// The page beneath may show the very settings that were changed here.
void OnFanExit() {
    // The texts are renewed before the page beneath comes back into view, so that it does not
    // appear with old values.
    UpdateItemTexts(gCurrentPage->Root());
    ReturnToCurrentPage();
}

Item OptimizeAllLabel() {
    return IconLink(PICTURE_OPTIMIZE, STR_FAN_OPTIMIZE_ALL, OnOptimizeAll)
        .With({FontSize(kTitleSize),
               {PROP_TEXT_WIDTH, kLeftColumnBox.width},
               {PROP_BACK_COLOR_FOCUSED, kFocusFillColor},
               // The page's own hover colour, stronger than a link's elsewhere.
               {PROP_TEXT_COLOR_HOVER, kFocusColor},
               {PROP_TEXT_BOX_AUTO_SIZE, false},
               {PROP_FOCUS_ICON_ID, PICTURE_OPTIMIZE},
               {PROP_HOVER_ICON_ID, PICTURE_OPTIMIZE_HOVERED},
               {PROP_FOCUS_HOVER_ICON_ID, PICTURE_OPTIMIZE_HOVERED}});
}

// The list marks the fan last chosen, which is also the one shown.
Item FanLabel(size_t fan) {
    return Button(kFans[fan].name, OnFanLabel)
        .OnFocus(SetFanControlsDisabled)
        .With({PROP_SELECTED_TEXT_COLOR, kAccentColor});
}

// The label acts as soon as it has the focus: moving along the slider chooses the profile.
Item ProfileLabel(EFI_STRING_ID text, FAN_PROFILE profile) {
    // The slider has no control of its own. The knob is simply the picture of the label in focus,
    // and the other labels show a stop, so the knob moves with the focus. The tag carries the
    // profile's number to OnProfileLabel.
    return Link(text, OnProfileLabel)
        .Tag(profile)
        .With({FontSize(kSmallTextSize),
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
        .With({{PROP_IMAGE_ID, PICTURE_TICK_BOX_OFF},
               {PROP_FOCUS_IMAGE_ID, PICTURE_TICK_BOX_OFF_HOVERED},
               {PROP_HOVER_IMAGE_ID, PICTURE_TICK_BOX_ON},
               {PROP_FOCUS_HOVER_IMAGE_ID, PICTURE_TICK_BOX_ON_HOVERED}});
}

// A frame that turns cyan, filled only while focused, with a shadow under it.
Item FanButton(EFI_STRING_ID text, ItemHandler onActivate) {
    return Button(text, onActivate)
        .With({FontSize(kSmallTextSize),
               {PROP_TEXT_COLOR_FOCUSED, kTextColor},
               {PROP_TEXT_COLOR_FOCUS_HOVER, kTextColor},
               {PROP_TEXT_COLOR_HOVER, kFocusColor},
               {PROP_FRAME_COLOR_NORMAL, kTextColor},
               {PROP_FRAME_COLOR_FOCUSED, kFocusFillColor},
               {PROP_FRAME_COLOR_HOVER, kFocusFillColor},
               {PROP_FRAME_COLOR_FOCUS_HOVER, kFocusFillColor},
               {PROP_FILL_COLOR_NORMAL, kTransparent},
               {PROP_FILL_COLOR_FOCUSED, kFocusFillColor},
               {PROP_FILL_COLOR_HOVER, kTransparent},
               {PROP_FILL_COLOR_FOCUS_HOVER, kFocusFillColor},
               {PROP_DRAW_SHADOW, true}});
}

Properties ProfileLabelPlace(FAN_PROFILE profile) {
    // Turns a profile's number into its place on the slider: manual, number 3, gets place 4 and x
    // = 338, while full speed, number 4, gets place 3 and x = 253.
    constexpr size_t kSliderOrder[] = {0, 1, 2, 4, 3};  // Manual, profile 3, stands last
    return Box(kProfileLabelX[kSliderOrder[profile]], kProfileLabelY, kProfileLabelWidth, kProfileLabelHeight);
}

void BuildFanPage() {
    const auto textAt = [](const PageBox& box, int32_t size) {
        return Properties{At(box.x, box.y), Width(box.width), FontSize(size)};
    };
    // Each row gives an item's key, its parent's key, the item and its properties. Parents stand
    // above their children, and items that no handler looks up have kNoKey.
    gFanPage.Build({
        {kRoot, kNoKey, Popup().OnEscape(OnFanExit)},
        {kNoKey, kRoot, Dimmer()},
        {kNoKey, kRoot, Band(kBandY, kBandHeight)},
        {kChartFrame, kRoot, Picture(PICTURE_FAN_CHART), Place(kChartFrameBox)},
        {kDimmedChartFrame, kRoot, Picture(PICTURE_FAN_CHART_DIMMED).Hidden(), Place(kChartFrameBox)},
        {kNoKey, kRoot, Text(STR_FAN_PAGE_TITLE), {textAt(kTitleBox, kTitleSize), TextColor(kTextColor)}},
        {kNoKey, kRoot, Text(STR_FAN_PAGE_HINT), {textAt(kHintBox, kHintSize), TextColor(kTextColor)}},

        {kLeftColumn, kRoot, Group(), Place(kLeftColumnBox)},
        {kOptimizeAll, kLeftColumn, OptimizeAllLabel(), Place(kOptimizeAllBox)},
        {kOptimizeRule, kLeftColumn, Separator(), Place(kOptimizeRuleBox)},
        {kFanList, kLeftColumn, VerticalList(), {Place(kFanListBox), {PROP_TRACK_ACTIVE_LEAF, true}}},
        {kDivider, kRoot, Picture(PICTURE_VERTICAL_RULE), Place(kDividerBox)},

        {kDriveRow, kRoot, Group(), Place(kDriveRowBox)},
        {kDriveSwitch,
         kDriveRow,
         Switch().OnActivate(OnDriveVariantToggle),
         {Place(kDriveSwitchBox), {PROP_LEGEND_MODE, LEGEND_PWM_DC}}},
        {kChartArea, kRoot, Group(), Place(kChartAreaBox)},

        {kBottom, kRoot, Group(NAV_MODE_WRAP), Place(kBottomBox)},
        {kSlider, kBottom, Group(NAV_MODE_ROW_EXIT_DOWN), {Place(kSliderBox), {PROP_TRACK_ACTIVE_LEAF, true}}},
        {kTrack, kSlider, Picture(PICTURE_PROFILE_TRACK), Place(kTrackBox)},
        {kStandardLabel, kSlider, ProfileLabel(STR_FAN_STANDARD, FAN_PROFILE_STANDARD),
         ProfileLabelPlace(FAN_PROFILE_STANDARD)},
        {kSilentLabel, kSlider, ProfileLabel(STR_FAN_SILENT, FAN_PROFILE_SILENT),
         ProfileLabelPlace(FAN_PROFILE_SILENT)},
        {kTurboLabel, kSlider, ProfileLabel(STR_FAN_TURBO, FAN_PROFILE_TURBO), ProfileLabelPlace(FAN_PROFILE_TURBO)},
        {kFullSpeedLabel, kSlider, ProfileLabel(STR_FAN_FULL_SPEED, FAN_PROFILE_FULL_SPEED),
         ProfileLabelPlace(FAN_PROFILE_FULL_SPEED)},
        {kManualLabel, kSlider, ProfileLabel(STR_FAN_MANUAL, FAN_PROFILE_MANUAL),
         ProfileLabelPlace(FAN_PROFILE_MANUAL)},
        {kFanOffSwitch, kSlider, FanOffSwitch(), Place(kFanOffSwitchBox)},
        {kFanOffText, kSlider, Text(STR_FAN_OFF), textAt(kFanOffTextBox, kSmallTextSize)},
        {kButtons, kBottom, Group(NAV_MODE_ROW_EXIT_UP), Place(kButtonsBox)},
        {kUndo, kButtons, FanButton(STR_FAN_UNDO, OnFanUndo), Place(kUndoBox)},
        {kApply, kButtons, FanButton(STR_FAN_APPLY, OnFanApply), Place(kApplyBox)},
        {kExit, kButtons, FanButton(STR_EXIT_WITH_ESC, OnFanExit), Place(kExitBox)},
    });
    // The scales belong to the root and are made once, so they stay in place whichever fan's chart
    // is visible.
    AppendChartScales(gFanPage.Root(), kPlotX, kPlotY);
    for (size_t fan = 0; fan < kFanCount; ++fan) {
        AppendItem(gFanPage[kFanList], FanLabel(fan), Size(kFanListBox.width, kFanLabelHeight)).key =
            kFirstFanLabel + fan;
        // All charts lie on top of each other in the chart area; ShowFan hides all but one.
        AppendFanChart(gFanPage[kChartArea], UpdateFanButtons).key = kFirstChart + fan;
    }
}

}  // namespace

void OpenFanPage() {
    BuildFanPage();
    // The focus starts on the first fan's label, whose focus handler already uses Chart(), so the
    // charts must exist by now. LoadCharts then fills them, and only after that may ShowFan move
    // the focus to a profile label, because this saves what the chart holds.
    ShowPage(gFanPage, &gFanPage[kFirstFanLabel]);
    LoadCharts();
    ShowFan(0);
}

// On other pages, the fan page included, the key does nothing, so pressing it again does not
// rebuild the page and lose unapplied edits.
void FanHotKey() {
    if (gShownPage == &gAdvancedFrame || gShownPage == &gEasyModePage) OpenFanPage();
}
