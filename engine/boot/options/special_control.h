// What a control that is bound to a special record of the setup data does when it is activated. The action is one
// for both setups; each gives the few steps that depend on how it shows things.
#pragma once

#include <cstdint>

#include "platform/uefi/uefi.h"

struct CONTROL_INFO;
struct SPECIAL_CONTROL;

struct SPECIAL_CONTROL_FRONT_END {
    // What would start now would run on settings that only a reset puts in force.
    void (*saveAndReset)();
    // Hands the screen over to StartSpecialTarget, takes it back and tells of a failure.
    void (*launch)(const SPECIAL_CONTROL& record, uint16_t value);
    // Shows the drive on the drive-security page.
    void (*openDrive)(uint16_t index);
};

// True when nothing is left for the control to do; false when it is not special or still leads to its page.
bool RunSpecialControlAction(CONTROL_INFO& control, const SPECIAL_CONTROL_FRONT_END& frontEnd);
// The boot-menu entry, or the record's firmware file and then each of its paths until one starts.
EFI_STATUS StartSpecialTarget(const SPECIAL_CONTROL& record, uint16_t value);

// The text-mode setup's front end.
bool ProcessSpecialControl(CONTROL_INFO* control);
