// The two methods of a control class that InstallDateTimeMethods can replace.
#pragma once

#include "engine/textui/input.h"

template <typename Control>
struct UI_METHOD_TABLE {
    EFI_STATUS (Control::*draw)();
    EFI_STATUS (Control::*handleAction)(UI_INPUT&);
};

// From now on numeric controls draw nothing and only refresh their value.
void InstallNumericRefreshMethods();
