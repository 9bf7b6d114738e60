// What the text-mode setup does when a control that is bound to a special record is activated.
#pragma once

struct CONTROL_INFO;

// True when nothing is left for the control to do.
bool ProcessSpecialControl(CONTROL_INFO* control);
