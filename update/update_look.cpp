#include "update/update_look.h"

#include "platform/uefi/private/font_files.h"

namespace {

constexpr int32_t kChoiceWidth = 200;
constexpr int32_t kChoiceIconSize = 85;

// A choice reports the arrival of the focus and Enter alike, so its `own.number` remembers that it has the focus.
void OnChoicePressed(GUI_ITEM& choice) {
    GUI_ITEM& row = *choice.parent;
    row.own.number = static_cast<int64_t>(choice.own.tag);
    if (std::exchange(choice.own.number, true)) row.on.activate(row);
}

void OnChoiceFocus(GUI_ITEM& choice, bool gained) { choice.own.number = gained; }

}  // namespace

Properties UpdateFont(int32_t size, uint32_t color) {
    return {{PROP_FONT, RegularFontFileGuid}, FontSize(size), TextColor(color)};
}

Properties UpdateButtonLook(int32_t fontSize) {
    return {UpdateFont(fontSize),
            {PROP_TEXT_COLOR_FOCUSED, kTextColor},
            {PROP_TEXT_COLOR_HOVER, kFocusColor},
            {PROP_TEXT_COLOR_FOCUS_HOVER, kTextColor},
            {PROP_TEXT_COLOR_DISABLED, kDisabledColor},
            {PROP_FRAME_COLOR_NORMAL, kTextColor},
            {PROP_FRAME_COLOR_FOCUSED, kFocusFillColor},
            {PROP_FRAME_COLOR_HOVER, kFocusFillColor},
            {PROP_FRAME_COLOR_FOCUS_HOVER, kFocusFillColor},
            {PROP_FRAME_COLOR_DISABLED, kDisabledColor},
            {PROP_FILL_COLOR_NORMAL, kTransparent},
            {PROP_FILL_COLOR_FOCUSED, kFocusFillColor},
            {PROP_FILL_COLOR_HOVER, kTransparent},
            {PROP_FILL_COLOR_FOCUS_HOVER, kFocusFillColor},
            {PROP_FILL_COLOR_DISABLED, kTransparent}};
}

Item ChoiceRow(ItemHandler onConfirm) {
    return Group(NAV_MODE_ROW_EXIT_DOWN).OnActivate(onConfirm).With({PROP_TRACK_ACTIVE_LEAF, true});
}

Item Choice(EFI_STRING_ID text, const ChoicePictures& pictures, uint64_t value) {
    return Link(text, OnChoicePressed)
        .OnFocus(OnChoiceFocus)
        .Tag(value)
        .With({Size(kChoiceWidth, kChoiceIconSize),
               {PROP_TEXT_WIDTH, kChoiceWidth},
               {PROP_ICON_LAYOUT, ICON_LAYOUT_ABOVE},
               {PROP_ICON_SIZE, kChoiceIconSize},
               {PROP_ACTIVATE_ON_FOCUS, true},
               {PROP_ICON_ID, pictures.normal},
               {PROP_HOVER_ICON_ID, pictures.hovered},
               {PROP_FOCUS_ICON_ID, pictures.focused},
               {PROP_FOCUS_HOVER_ICON_ID, pictures.focused},
               TextColor(kSoftTextColor),
               {PROP_TEXT_COLOR_HOVER, kTextColor},
               {PROP_SELECTED_TEXT_COLOR, kFocusColor}});
}
