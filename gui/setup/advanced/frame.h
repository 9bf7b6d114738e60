// The advanced mode's frame: header, tabs, the open form with its help line, hardware monitor and bottom row.
#pragma once

#include "gui/setup/items/page_display.h"

extern GUI_PAGE gAdvancedFrame;

// Builds the frame and the form pages of the tabs.
void InitAdvancedMode();

// These need the frame to be built.
GUI_ITEM& FormPageContainer();
GUI_ITEM& TabList();
void SetHelpText(std::u16string_view text);

void SwitchEasyAdvancedHotKey();
