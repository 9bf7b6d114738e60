// The easy mode: the machine and its main choices on one page.
#pragma once

#include "gui/setup/items/page_display.h"

extern GUI_PAGE gEasyModePage;

// Builds the page, after InitBoardInfo.
void InitEasyMode();

void EnterEasyMode();
void LeaveEasyModeToAdvanced();

// The tuning mode and the boot order reach the variable cache only through this. Does nothing in the advanced mode.
void StoreEasyModeChoices();
// Shows the choices that loading the defaults has made. Does nothing in the advanced mode.
void ShowEasyModeDefaults();
