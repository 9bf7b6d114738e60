#include "gui/setup/theme.h"

#include "gui/setup/items/page_display.h"
#include "gui/toolkit/text_view.h"

namespace {

constexpr uint8_t kDimmerAlpha = 70;
constexpr int32_t kIconSize = 18;
constexpr int32_t kArrowSize = 16;
constexpr int32_t kFieldTextX = 12;
// The room in which a link lays out its text before it shrinks to fit it.
constexpr int32_t kWidestLink = 400;

Properties TextColors(uint32_t normal, uint32_t focused, uint32_t hovered) {
    return {TextColor(normal),
            {PROP_TEXT_COLOR_FOCUSED, focused},
            {PROP_TEXT_COLOR_FOCUS_HOVER, focused},
            {PROP_TEXT_COLOR_HOVER, hovered},
            {PROP_TEXT_COLOR_DISABLED, kDisabledColor}};
}

Properties Decoration(bool drawn) {
    return {{PROP_DRAW_FRAME, drawn}, {PROP_DRAW_FILL, drawn}, {PROP_DRAW_SHADOW, false}};
}

Properties FrameColors(uint32_t normal, uint32_t hovered, uint32_t disabled) {
    return {{PROP_FRAME_COLOR_NORMAL, normal},
            {PROP_FRAME_COLOR_HOVER, hovered},
            {PROP_FRAME_COLOR_FOCUSED, kFocusColor},
            {PROP_FRAME_COLOR_FOCUS_HOVER, kFocusColor},
            {PROP_FRAME_COLOR_DISABLED, disabled}};
}

Properties FillColors(uint32_t normal, uint32_t focused, uint32_t hovered, uint32_t disabled) {
    return {{PROP_FILL_COLOR_NORMAL, normal},
            {PROP_FILL_COLOR_HOVER, hovered},
            {PROP_FILL_COLOR_FOCUSED, focused},
            {PROP_FILL_COLOR_FOCUS_HOVER, focused},
            {PROP_FILL_COLOR_DISABLED, disabled}};
}

Properties Centered() { return {{PROP_TEXT_ALIGN, TEXT_ALIGN_CENTER}, {PROP_TEXT_VALIGN, TEXT_VALIGN_CENTER}}; }

Properties ListRowColors() {
    return {{PROP_ROW_TEXT_COLOR, kTextColor},
            {PROP_ROW_TEXT_COLOR_FOCUSED, kTextOnFocusColor},
            {PROP_ROW_BACK_COLOR_FOCUSED, kFocusColor},
            {PROP_ROW_TEXT_COLOR_HOVER, kTextColor},
            {PROP_ROW_BACK_COLOR_HOVER, 0x661CECFE},
            {PROP_ROW_TEXT_COLOR_FOCUS_HOVER, kTextOnFocusColor},
            {PROP_ROW_BACK_COLOR_FOCUS_HOVER, 0x991CECFE}};
}

Item Label(EFI_STRING_ID text, ItemHandler onActivate) {
    return Item(LAYOUT_LABEL, VALUE_TYPE_TEXT).String(text).OnActivate(onActivate).With(FontSize(kTextSize));
}

Item StringField(VALUE_TYPE type, uint16_t maximumLength) {
    return Item(LAYOUT_EDIT_BOX, type)
        .Record({.kind = RECORD_STRING, .maximumLength = maximumLength})
        .With(FieldLook());
}

}  // namespace

Item Page() { return Group(NAV_MODE_TAB_CYCLE).With(Box(0, 0, 1024, 768)); }

Item Popup() { return Item(LAYOUT_ANIMATED_PAGE).With(Box(0, 0, 1024, 768)); }

Item Dimmer() { return Item(LAYOUT_IMAGE).With({Box(0, 0, 1024, 768), BackColor(kBlack), {PROP_ALPHA, kDimmerAlpha}}); }

Item Band(int32_t y, int32_t height) {
    return Item(LAYOUT_IMAGE).With({Box(0, y, 1024, height), BackColor(kPopupBandColor)});
}

Item Group(NAV_MODE navigation) { return Item(LAYOUT_PAGE_CONTAINER).With({PROP_NAV_MODE, navigation}); }

Item Flow() { return Item(LAYOUT_ITEM_ROW); }

Item VerticalList() { return Item(LAYOUT_VERTICAL_LIST); }

Item HorizontalList(int32_t spacing) { return Item(LAYOUT_HORIZONTAL_LIST).With({PROP_LIST_SPACING, spacing}); }

Item Picture(PICTURE_ID id) { return Item(LAYOUT_IMAGE).With({PROP_IMAGE_ID, id}); }

Item Separator(uint32_t color) { return Item(LAYOUT_SEPARATOR).With(TextColor(color)); }

Item Text(EFI_STRING_ID text) {
    return Line(text).With({{PROP_AUTO_SIZE_HEIGHT, true}, {PROP_TEXT_VALIGN, TEXT_VALIGN_TOP}});
}

Item Title(EFI_STRING_ID text) { return Text(text).With(FontSize(kTitleSize)); }

Item Line(EFI_STRING_ID text) {
    return Item(LAYOUT_TEXT_ITEM, VALUE_TYPE_TEXT)
        .String(text)
        .With({FontSize(kTextSize),
               TextColor(kTextColor),
               {PROP_TEXT_COLOR_DISABLED, kDisabledColor},
               {PROP_TEXT_ALIGN, TEXT_ALIGN_LEFT},
               {PROP_TEXT_VALIGN, TEXT_VALIGN_CENTER}});
}

Item Button(EFI_STRING_ID text, ItemHandler onActivate) {
    return Label(text, onActivate)
        .With({Size(130, 35), Centered(), Decoration(true),
               TextColors(kTextColor, kTextOnFocusColor, kTextOnFocusColor),
               FrameColors(kFocusColor, kFocusColor, kDisabledColor),
               FillColors(kTransparent, kFocusFillColor, kFocusFillColor, kTransparent)});
}

Item Card(ItemHandler onActivate) {
    constexpr uint32_t kFocusedCardColor = 0xFF1F414B;
    constexpr uint32_t kHoveredCardColor = 0xFF2C353F;
    return Label(0, onActivate)
        .With({Centered(), Decoration(true), TextColors(kTextColor, kTextColor, kTextColor),
               FrameColors(kLineColor, kSoftTextColor, kLineColor),
               FillColors(kPanelColor, kFocusedCardColor, kHoveredCardColor, kTransparent)});
}

Item Link(EFI_STRING_ID text, ItemHandler onActivate) {
    return Label(text, onActivate).With({Centered(), TextColors(kTextColor, kFocusColor, kFocusColor)});
}

Item IconLink(PICTURE_ID icon, EFI_STRING_ID text, ItemHandler onActivate) {
    return Label(text, onActivate)
        .With({{PROP_HEIGHT, 26},
               {PROP_TEXT_WIDTH, kWidestLink},
               {PROP_TEXT_BOX_AUTO_SIZE, true},
               {PROP_ICON_LAYOUT, ICON_LAYOUT_BEFORE},
               {PROP_ICON_SIZE, kIconSize},
               {PROP_ICON_ID, icon},
               TextColors(kTextColor, kFocusColor, kFocusColor)});
}

Item Clock(ItemHandler onActivate) {
    return Item(LAYOUT_CLOCK)
        .OnActivate(onActivate)
        .With({Size(170, 36), TextColors(kTextColor, kFocusColor, kFocusColor), {PROP_ICON_ID, PICTURE_CLOCK_EDIT}});
}

Properties FieldLook() {
    return {FontSize(kTextSize),
            {PROP_TEXT_ALIGN, TEXT_ALIGN_LEFT},
            {PROP_TEXT_X, kFieldTextX},
            TextColors(kTextColor, kTextColor, kTextColor),
            Decoration(true),
            FrameColors(kFieldFrameColor, kSoftTextColor, kLineColor),
            FillColors(kFieldColor, kFocusedFieldColor, kFieldColor, kTransparent)};
}

Item TextField(uint16_t maximumLength) { return StringField(VALUE_TYPE_TEXT, maximumLength); }

Item PasswordField(uint16_t maximumLength) { return StringField(VALUE_TYPE_PASSWORD, maximumLength); }

Item NumberField(int16_t minimum, int16_t maximum) {
    return Item(LAYOUT_EDIT_BOX, VALUE_TYPE_INT16)
        .Record({.kind = RECORD_INT16,
                 .minimum = static_cast<uint64_t>(minimum),
                 .maximum = static_cast<uint64_t>(maximum),
                 .step = 1})
        .With({FieldLook(), {PROP_REPLACE_ON_FIRST_KEY, true}});
}

Item Switch() {
    return Item(LAYOUT_CHECK_BOX, VALUE_TYPE_BOOLEAN)
        .With({Size(188, 25),
               TextColors(kTextColor, kTextColor, kTextColor),
               {PROP_CHECKED_ID, PICTURE_SWITCH_LEFT},
               {PROP_UNCHECKED_ID, PICTURE_SWITCH_RIGHT},
               {PROP_FOCUS_CHECKED_ID, PICTURE_SWITCH_LEFT_FOCUSED},
               {PROP_FOCUS_UNCHECKED_ID, PICTURE_SWITCH_RIGHT_FOCUSED},
               {PROP_HOVER_CHECKED_ID, PICTURE_SWITCH_LEFT_HOVERED},
               {PROP_HOVER_UNCHECKED_ID, PICTURE_SWITCH_RIGHT_HOVERED},
               {PROP_FOCUS_HOVER_CHECKED_ID, PICTURE_SWITCH_LEFT_FOCUSED_HOVERED},
               {PROP_FOCUS_HOVER_UNCHECKED_ID, PICTURE_SWITCH_RIGHT_FOCUSED_HOVERED},
               {PROP_DISABLED_CHECKED_ID, PICTURE_SWITCH_LEFT_DISABLED},
               {PROP_DISABLED_UNCHECKED_ID, PICTURE_SWITCH_RIGHT_DISABLED}});
}

Item ListBox() {
    return Item(LAYOUT_LIST_BOX, VALUE_TYPE_LIST)
        .Record({.kind = RECORD_LIST})
        .With({FontSize(kTextSize), Decoration(false), ListRowColors()});
}

bool FocusWhenChosen(GUI_ITEM& list, uint32_t code, void*) {
    if (code == CONTROL_EVENT_ACTIVATED) FocusItem(list);
    return false;
}

Item ComboBox() {
    return Item(LAYOUT_COMBO_BOX, VALUE_TYPE_LIST)
        .Record({.kind = RECORD_LIST})
        .With({FieldLook(),
               ListRowColors(),
               {PROP_LIST_BACK_COLOR, kPanelColor},
               {PROP_CONTENT_X, 3},
               {PROP_IMAGE_ID, PICTURE_ARROW_DOWN},
               {PROP_HOVER_IMAGE_ID, PICTURE_ARROW_DOWN_ACTIVE},
               {PROP_ARROW_WIDTH, kArrowSize},
               {PROP_ARROW_HEIGHT, kArrowSize}});
}

Properties PopupListLook() {
    return {Decoration(true), {PROP_FRAME_COLOR_NORMAL, kFocusColor}, {PROP_FILL_COLOR_NORMAL, kPanelColor}};
}
