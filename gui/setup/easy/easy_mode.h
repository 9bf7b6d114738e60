// The easy mode: the machine and its main choices on one page.
#pragma once

#include "gui/setup/items/page_display.h"

extern GUI_PAGE gEasyModePage;

void EnterEasyMode();
void LeaveEasyModeToAdvanced();
