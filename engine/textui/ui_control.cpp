#include "engine/textui/ui_control.h"

#include "engine/core/hooks.h"

EFI_STATUS UI_CONTROL::Initialize(const CONTROL_INFO& record, const COLOR_SCHEME&) {
    if (record.question == nullptr || (record.flags & CONTROL_FLAG_ACTIVE) == 0) return EFI_UNSUPPORTED;
    info = record;
    return EFI_SUCCESS;
}

void UI_CONTROL::SetPosition(size_t newColumn, size_t newRow) {
    column = newColumn;
    row = newRow;
}

void UI_CONTROL::SetSize(size_t newWidth, size_t newHeight) {
    width = newWidth;
    height = newHeight;
}

void UI_CONTROL::SetColors(uint8_t newForeground, uint8_t newBackground) {
    if (newForeground != 0) foreground = newForeground;
    if (newBackground != 0) background = newBackground;
}

bool UI_CONTROL::Contains(const MOUSE_EVENT& mouse) const {
    return mouse.row >= row && mouse.row < row + height && mouse.column >= column && mouse.column < column + width;
}

CONDITION_STATE UI_CONTROL::ConditionState() const {
    return info.question != nullptr ? GetControlConditionState(info) : COND_NONE;
}

bool UI_CONTROL::IsShown() const {
    const CONDITION_STATE state = ConditionState();
    return state == COND_NONE || state == COND_GRAYOUT;
}

COLOR_SCHEME TextColors() {
    COLOR_SCHEME colors{};
    CallColorSchemeHook(&colors);
    return colors;
}
