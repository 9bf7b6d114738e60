// The control classes of the text pages. Each is private to its file; a frame knows them only as UI_CONTROL.
#pragma once

#include <memory>

#include "engine/textui/ui_control.h"

// These still need Initialize.
std::unique_ptr<UI_CONTROL> CreateActionControl();
std::unique_ptr<UI_CONTROL> CreateDateControl();
std::unique_ptr<UI_CONTROL> CreateLabelControl();
std::unique_ptr<UI_CONTROL> CreateNumericControl();
std::unique_ptr<UI_CONTROL> CreateOrderedListControl();
std::unique_ptr<UI_CONTROL> CreatePasswordControl();
std::unique_ptr<UI_CONTROL> CreatePopupSelectControl();
std::unique_ptr<UI_CONTROL> CreateResetButtonControl();
std::unique_ptr<UI_CONTROL> CreateStringControl();
std::unique_ptr<UI_CONTROL> CreateSubmenuControl();
std::unique_ptr<UI_CONTROL> CreateTextControl();
std::unique_ptr<UI_CONTROL> CreateTimeControl();

// These stand for nothing in a form and are ready as they come.
std::unique_ptr<UI_CONTROL> CreateLabelControl(EFI_STRING_ID prompt, EFI_STRING_ID help, const COLOR_SCHEME& colors);
std::unique_ptr<UI_CONTROL> CreateMenuControl(uint16_t pageIndex, const COLOR_SCHEME& colors);
